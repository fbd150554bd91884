// Scaling a picture up by a whole factor with sharp pixels: each source pixel becomes a
// factor x factor square. The copy of our own that the window-surface presenter uses; it is
// exact (no filtering) and costs about one write per destination pixel.
#pragma once

#include <cstdint>

namespace nl::host {

// Writes width * factor by height * factor pixels at `destination`. Pitches in bytes; factor >= 1.
// The caller has checked that the destination holds the scaled picture.
void ScaleByWholeFactor(const std::uint32_t* source, int sourcePitchBytes, int width, int height,
                        int factor, std::uint32_t* destination, int destinationPitchBytes);

}  // namespace nl::host
