// The process's video memory: a fixed budget, so that running out of it is a real, testable
// DDERR_OUTOFVIDEOMEMORY. And the desktop size that primaries cover without a display mode.
#include "platform/ddraw/machine.h"
#include "platform/ddraw/objects.h"
#include "platform/win32/win32.h"

namespace nl::ddraw {
namespace {
std::size_t budget = kDefaultVideoMemoryBytes;
std::size_t inUse = 0;
}  // namespace

bool ReserveVideoMemory(std::size_t bytes) {
  if (bytes > budget || inUse > budget - bytes) return false;
  inUse += bytes;
  return true;
}

void FreeVideoMemory(std::size_t bytes) {
  inUse -= bytes;
}

void SetVideoMemoryBudget(std::size_t bytes) {
  budget = bytes;
}
std::size_t VideoMemoryInUse() {
  return inUse;
}

void DesktopSize(int& width, int& height) {
  width = GetSystemMetrics(SM_CXSCREEN);
  height = GetSystemMetrics(SM_CYSCREEN);
}

}  // namespace nl::ddraw
