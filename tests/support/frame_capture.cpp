// Copying presented frames row by row, by the host's pitch.
#include "tests/support/frame_capture.h"

namespace nl::test {

// Sets a frame sink that appends a tightly packed copy of each picture to the caller's vector,
// which the lambda holds by reference.
void CaptureFrames(nl::host::HeadlessHost& host, std::vector<CapturedFrame>& frames) {
  host.SetFrameSink([&frames](const nl::host::HeadlessHost::Frame& frame) {
    CapturedFrame& captured = frames.emplace_back();
    captured.width = frame.width;
    captured.height = frame.height;
    captured.ms = frame.ms;
    captured.pixels.reserve(static_cast<std::size_t>(frame.width) * frame.height);
    for (int y = 0; y < frame.height; ++y) {
      // The pitch counts bytes, so the offset is added to a byte pointer before the cast to
      // pixels.
      const auto* row = reinterpret_cast<const std::uint32_t*>(
          reinterpret_cast<const std::uint8_t*>(frame.pixels) +
          static_cast<std::ptrdiff_t>(y) * frame.pitchBytes);
      captured.pixels.insert(captured.pixels.end(), row, row + frame.width);
    }
  });
}

}  // namespace nl::test
