// The registry of live device contexts.
#include "platform/gdi/device_context.h"

#include <algorithm>
#include <vector>

namespace nl::gdi {
namespace {

std::vector<HDC__*>& Live() {
  static std::vector<HDC__*> live;
  return live;
}

}  // namespace

void OpenDC(HDC__& dc, const nl::ddraw::PixelView& target) {
  dc = HDC__{};
  dc.target = target;
  auto& live = Live();
  if (std::find(live.begin(), live.end(), &dc) == live.end()) live.push_back(&dc);
}

void CloseDC(HDC__& dc) {
  std::erase(Live(), &dc);
}

HDC__* LiveDC(HDC hdc) {
  auto& live = Live();
  const auto found = std::find(live.begin(), live.end(), hdc);
  return found == live.end() ? nullptr : *found;
}

}  // namespace nl::gdi
