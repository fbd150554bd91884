// LocalAlloc and LocalFree: fixed blocks from the C heap.
#include <cstdlib>

#include "platform/diag/faults.h"
#include "platform/win32/win32.h"

HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes) {
  if (nl::diag::FaultFor("LocalAlloc")) return nullptr;
  std::size_t size = uBytes == 0 ? 1 : uBytes;
  return (uFlags & LMEM_ZEROINIT) != 0 ? std::calloc(1, size) : std::malloc(size);
}

HLOCAL LocalFree(HLOCAL hMem) {
  std::free(hMem);
  return nullptr;
}
