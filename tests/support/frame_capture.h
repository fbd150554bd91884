// Keeps copies of the pictures the headless host presents, for tests that check exact pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/headless/headless_host.h"

namespace nl::test {

struct CapturedFrame {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // XRGB8888, top row first, no padding
  std::uint32_t ms = 0;               // virtual time of the vertical blank that showed it

  // The colour bits of one pixel (the unused top byte masked off).
  std::uint32_t At(int x, int y) const { return pixels[y * width + x] & 0x00FFFFFF; }
};

// From now on, every frame `host` presents is appended to `frames`, which must outlive the sink.
void CaptureFrames(nl::host::HeadlessHost& host, std::vector<CapturedFrame>& frames);

}  // namespace nl::test
