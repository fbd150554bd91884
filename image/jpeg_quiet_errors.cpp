// The quiet error manager: libjpeg's standard one whose one way out to stderr leads nowhere.
#include "image/jpeg_quiet_errors.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace {

void KeepOffStderr(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* JPGQuietErrors(jpeg_error_mgr* manager) {
  jpeg_std_error(manager);
  manager->output_message = KeepOffStderr;
  return manager;
}
