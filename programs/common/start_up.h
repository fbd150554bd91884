// The one start-up path of every program: a host is installed, then the process runs as Windows
// would start it (WinMain, then the runtime's exit with its result). The programs differ only in
// the host they choose and in what they prepare before it; sdl_start_up.h adds the real window's.
//
// RunProcessOn  installs `host` (which must outlive the process) and runs WinMain on it; never
//               returns: the process ends through rt::exit with WinMain's result.
#pragma once

#include "platform/host/host.h"

namespace nl::programs {

[[noreturn]] void RunProcessOn(host::Host& host);

}  // namespace nl::programs
