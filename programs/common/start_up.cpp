// Installs a program's host and starts the process on it.
#include "programs/common/start_up.h"

#include "platform/runtime/installed_host.h"
#include "platform/win32/process.h"

namespace nl::programs {

void RunProcessOn(host::Host& host) {
  nl::runtime::InstallHost(&host);
  win32::RunProcess();
}

}  // namespace nl::programs
