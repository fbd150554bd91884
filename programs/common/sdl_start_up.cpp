// The real program's start: the SDL2 host, then the process on it.
#include "programs/common/sdl_start_up.h"

#include "programs/common/start_up.h"

namespace nl::programs {

int RunProcessOnSdlHost(const host::SdlHost::Settings& settings) {
  host::SdlHost* host = StartSdlHost(settings);
  if (host == nullptr) return 1;
  RunProcessOn(*host);
}

}  // namespace nl::programs
