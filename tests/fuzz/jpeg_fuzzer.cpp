// Fuzzes LoadJPG through QN_CBitmap::CreateSurfaceFromJPG on the software DirectDraw: every
// input either becomes a surface or ends in a QN_Error.
#include <csetjmp>
#include <cstdint>
#include <cstdio>

#include "engine/bitmap.h"
#include "engine/error.h"
#include "image/jpeg_quiet_errors.h"
#include "tests/fuzz/fuzz_world.h"

// After the Windows types, which jmorecfg.h would otherwise redefine.
#include <jpeglib.h>

namespace {

struct HeaderError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void JumpBack(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<HeaderError*>(cinfo->err)->jump, 1);
}

// The picture's size from its header, or 0 when libjpeg cannot read one.
std::uint64_t PixelsOf(const std::uint8_t* data, std::size_t size) {
  jpeg_decompress_struct cinfo;
  HeaderError err;
  cinfo.err = JPGQuietErrors(&err.mgr);
  err.mgr.error_exit = JumpBack;
  std::uint64_t pixels = 0;
  if (setjmp(err.jump) == 0) {
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    pixels = std::uint64_t{cinfo.image_width} * cinfo.image_height;
  }
  jpeg_destroy_decompress(&cinfo);
  return pixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (PixelsOf(data, size) > nl::fuzz::kMaxPixels) return 0;
  const char* path = nl::fuzz::WriteInput(data, size);
  QN_CBitmap bitmap;
  try {
    bitmap.CreateSurfaceFromJPG(path);
  } catch (const QN_Error&) {
  }
  return 0;
}
