// The one start-up path of every program: a host is installed, then the process runs as Windows
// would start it (WinMain, then the runtime's exit with its result). The programs differ only in
// the host they choose and in what they prepare before it.
//
// RunProcessOn       installs `host` (which must outlive the process) and runs WinMain on it;
//                    never returns: the process ends through rt::exit with WinMain's result.
// StartSdlHost       (sdl_start_up.h) the process's one SDL2 host, started; null (the reason on
//                    stderr) when there is no display.
// RunProcessOnSdlHost (sdl_start_up.h) both of the above for the real program; returns 1 only
//                    when the SDL host cannot start.
#pragma once

#include "platform/host/host.h"

namespace nl::programs {

[[noreturn]] void RunProcessOn(host::Host& host);

}  // namespace nl::programs
