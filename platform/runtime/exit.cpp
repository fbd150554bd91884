// The runtime's normal exit: the host finishes its files and window, then the process ends.
#include <cstdlib>

#include "platform/runtime/installed_host.h"
#include "platform/runtime/runtime.h"

namespace rt {

void exit(int code) {
  nl::runtime::CurrentHost().Finish(code);
  std::exit(code);
}

}  // namespace rt
