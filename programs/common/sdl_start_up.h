// The start-up of the programs that run on a real window: the SDL2 host, started once per
// process. See start_up.h for the contract.
#pragma once

#include "platform/host/sdl/sdl_host.h"

namespace nl::programs {

host::SdlHost* StartSdlHost();
int RunProcessOnSdlHost();

}  // namespace nl::programs
