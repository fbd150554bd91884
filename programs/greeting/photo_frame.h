// The photo drawn in the card's frame: cropped about its centre to the frame's shape, scaled with
// an area average (bilinear where it is smaller than the frame), blended by its alpha over the
// background, inside a light border with rounded corners.
#pragma once

#include <cstdint>
#include <span>

#include "programs/greeting/card_layout.h"
#include "programs/greeting/photo.h"

namespace nl::greeting {

// `picture` is 640 x 480 XRGB8888; only pixels inside frame.outer change. A photo without pixels
// (width or height 0, or fewer pixels than its size) draws the border alone.
void DrawPhoto(const Photo& photo, const PhotoFrameStyle& frame, std::span<std::uint32_t> picture);

}  // namespace nl::greeting
