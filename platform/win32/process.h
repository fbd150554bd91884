// Process start and end. The program defines WinMain; its main() installs a host and calls
// RunProcess (through programs/common), which calls WinMain with a null instance and
// SW_SHOWDEFAULT and then ends the process through the runtime's normal exit with WinMain's result.
#pragma once

#include "platform/win32/win32_types.h"

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

namespace nl::win32 {
[[noreturn]] void RunProcess();
}  // namespace nl::win32
