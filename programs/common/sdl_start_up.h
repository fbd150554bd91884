// The start-up of the programs that run in a real window, on the SDL2 host.
//
// StartSdlHost         the process's one SDL2 host with its settings (and those the environment
//                      gives, sdl_host_start.cpp), started (call it once);
//                      null, with the reason on stderr, when there is no display. The host lives
//                      until the process ends.
// RunProcessOnSdlHost  the real program's start: StartSdlHost, then RunProcessOn (start_up.h);
//                      returns 1 only when the host cannot start, and otherwise never returns.
#pragma once

#include "platform/host/sdl/sdl_host.h"

namespace nl::programs {

host::SdlHost* StartSdlHost(const host::SdlHost::Settings& settings = {});
int RunProcessOnSdlHost(const host::SdlHost::Settings& settings = {});

}  // namespace nl::programs
