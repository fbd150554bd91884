// A picture with straight alpha laid over an XRGB8888 picture: ARGB8888, `width` pixels a row and
// no padding, its top-left corner at (x, y) of the picture under it. Callers need not clip: the
// parts of the overlay outside `under` are left out.
#pragma once

#include <cstdint>

#include "platform/pixels/pixel_view.h"

namespace nl::pixels {

void BlendOverlay(const std::uint32_t* argb, int x, int y, int width, int height,
                  const PixelView& under);

}  // namespace nl::pixels
