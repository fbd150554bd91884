// Device contexts and the registry of live ones. The registry holds one entry per context out
// at a time (a handful), so it grows only at the first GetDC of as many surfaces at once.
#include "platform/gdi/device_context.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/dc_state.h"

namespace nl::gdi {
namespace {

std::vector<HDC__*>& Live() {
  static std::vector<HDC__*> live;
  return live;
}

}  // namespace

HDC NewDC() {
  return new HDC__{};
}

void OpenDC(HDC dc, const nl::pixels::PixelView& target) {
  *dc = HDC__{};
  dc->target = target;
  auto& live = Live();
  if (std::find(live.begin(), live.end(), dc) == live.end()) live.push_back(dc);
}

void CloseDC(HDC dc) {
  std::erase(Live(), dc);
}

void DeleteDC(HDC dc) {
  if (dc == nullptr) return;
  CloseDC(dc);
  delete dc;
}

HDC__* LiveDC(HDC hdc) {
  auto& live = Live();
  const auto found = std::find(live.begin(), live.end(), hdc);
  return found == live.end() ? nullptr : *found;
}

}  // namespace nl::gdi
