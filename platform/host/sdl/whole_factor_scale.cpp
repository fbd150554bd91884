// The whole-factor scaler: one widened row per source row, then copies of it for the other
// factor - 1 rows.
#include "platform/host/sdl/whole_factor_scale.h"

#include <cstring>

namespace nl::host {
namespace {

// Enlarges a picture without a buffer of its own: each source row is widened in place in the
// destination, and the rows below it are copied from there.
std::uint8_t* Bytes(std::uint32_t* pixels) {
  return reinterpret_cast<std::uint8_t*>(pixels);
}

void WidenRow(const std::uint32_t* source, int width, int factor, std::uint32_t* destination) {
  if (factor == 1) {
    std::memcpy(destination, source, static_cast<std::size_t>(width) * sizeof(std::uint32_t));
    return;
  }
  for (int x = 0; x < width; ++x) {
    std::uint32_t pixel = source[x];
    for (int i = 0; i < factor; ++i) *destination++ = pixel;
  }
}

}  // namespace

void ScaleByWholeFactor(const std::uint32_t* source, int sourcePitchBytes, int width, int height,
                        int factor, std::uint32_t* destination, int destinationPitchBytes) {
  // Pixels only, so padding up to the pitch stays untouched: 3 pixels at factor 2 make 24 bytes.
  std::size_t scaledRowBytes = static_cast<std::size_t>(width) * factor * sizeof(std::uint32_t);
  const auto* sourceRow = reinterpret_cast<const std::uint8_t*>(source);
  std::uint8_t* destinationRow = Bytes(destination);
  for (int y = 0; y < height; ++y) {
    auto* widened = reinterpret_cast<std::uint32_t*>(destinationRow);
    WidenRow(reinterpret_cast<const std::uint32_t*>(sourceRow), width, factor, widened);
    // Starts at 1 because row 0 is the widened one; at factor 1 nothing is copied. The memcpy
    // needs destination rows that do not overlap.
    for (int i = 1; i < factor; ++i) {
      std::memcpy(destinationRow + static_cast<std::ptrdiff_t>(i) * destinationPitchBytes, widened,
                  scaledRowBytes);
    }
    sourceRow += sourcePitchBytes;
    // Steps over the whole block just written: factor 3 moves down three pitches.
    destinationRow += static_cast<std::ptrdiff_t>(factor) * destinationPitchBytes;
  }
}

}  // namespace nl::host
