// Process start: WinMain with the arguments the system expects, then the runtime's exit.
#include "platform/win32/process.h"

#include "platform/runtime/runtime.h"
#include "platform/win32/win32.h"

namespace nl::win32 {

void RunProcess() {
  static char commandLine[] = "";
  rt::exit(WinMain(nullptr, nullptr, commandLine, SW_SHOWDEFAULT));
}

}  // namespace nl::win32
