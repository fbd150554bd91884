// What the card checker measures on a decoded picture: the key colour and pink fringes around it,
// and how an unkeyed patch meets the picture under it.
#pragma once

#include <cstdint>

#include "platform/ddraw/surface_pixels.h"

namespace nl::card {

inline constexpr std::uint32_t kKeyColour = 0xFF00FF;

// A colour that shows as a pink fringe around a keyed figure: a blend of the key with the
// figure, red and blue both well above green, yet not the key, so the blit draws it.
bool NearKey(std::uint32_t rgb);

struct KeyCount {
  int keyPixels = 0;             // the exact key colour
  int nearKeyPixels = 0;         // NearKey, anywhere
  int fringePixels = 0;          // NearKey with a key pixel among its 8 neighbours
  int firstX = -1, firstY = -1;  // the first fringe pixel, else the first near-key pixel
};

KeyCount CountKey(const ddraw::PixelView& picture);

// The largest difference of one colour channel (0..255) between the border pixels of `patch`
// and the pixels of `under` where the patch lies with its top-left corner at (x, y); border
// pixels that fall outside `under` are skipped.
int EdgeDifference(const ddraw::PixelView& patch, const ddraw::PixelView& under, int x, int y);

}  // namespace nl::card
