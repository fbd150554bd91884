// The SDL2 host started for a program. Apart from RunProcessOnSdlHost, so that a program without
// WinMain (nopalum-pacing) can start the host without linking the process start.
#include "programs/common/sdl_start_up.h"

namespace nl::programs {

host::SdlHost* StartSdlHost(const host::SdlHost::Settings& settings) {
  // Lives until the process ends: the runtime's exit finishes it after WinMain returns.
  static host::SdlHost host;
  host.Configure(settings);
  return host.Start() ? &host : nullptr;
}

}  // namespace nl::programs
