// The card checker's host: boxes become text, sound is pulled on demand.
#include "programs/card/check_host.h"

#include <algorithm>
#include <utility>

#include "platform/win32/box_copy.h"

namespace nl::card {

CheckHost::CheckHost() {
  win32::KeepBoxesOffStderr(true);
}

CheckHost::~CheckHost() {
  win32::KeepBoxesOffStderr(false);
}

void CheckHost::Mix(float* interleaved, std::uint32_t frames) {
  std::fill_n(interleaved, std::size_t{frames} * 2, 0.0f);
  Pull(interleaved, frames);
}

std::string CheckHost::TakeBoxes() {
  return std::exchange(boxes_, std::string());
}

int CheckHost::ShowMessageBox(const char* caption, const char* text, unsigned) {
  if (!boxes_.empty()) boxes_ += "; ";
  boxes_ += std::string(caption) + ": " + text;
  return 1;  // IDOK
}

}  // namespace nl::card
