// main() of the real program: the SDL host, then the process as Windows would start it.
#include "platform/host/sdl/sdl_host.h"
#include "platform/win32/process.h"

int main() {
  static nl::host::SdlHost host;
  if (!host.Start()) return 1;
  nl::host::Install(&host);
  nl::win32::RunProcess();
}
