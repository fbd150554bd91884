// Installs a program's host and starts the process on it.
#include "programs/common/start_up.h"

#include "platform/win32/process.h"

namespace nl::programs {

void RunProcessOn(host::Host& host) {
  host::Install(&host);
  win32::RunProcess();
}

}  // namespace nl::programs
