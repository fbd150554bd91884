// Key colour, fringe and edge measurements on decoded pictures.
#include "programs/card/picture_measure.h"

#include <algorithm>
#include <cstdlib>

namespace nl::card {
namespace {

// Compares decoded pictures by colour alone, with alpha masked off first. CountKey sorts the
// pixels of one picture into key, near-key and fringe in a single pass, using NearKey and then
// TouchesKey; EdgeDifference compares a patch's border with what lies under it.
std::uint32_t Rgb(std::uint32_t pixel) {
  return pixel & 0x00FFFFFFu;
}
int Red(std::uint32_t rgb) {
  return static_cast<int>(rgb >> 16 & 0xFF);
}
int Green(std::uint32_t rgb) {
  return static_cast<int>(rgb >> 8 & 0xFF);
}
int Blue(std::uint32_t rgb) {
  return static_cast<int>(rgb & 0xFF);
}

// Neighbours outside the picture are skipped, so a corner pixel has only three.
bool TouchesKey(const ddraw::PixelView& picture, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= picture.width || ny >= picture.height) continue;
      if (Rgb(picture.At(nx, ny)) == kKeyColour) return true;
    }
  }
  return false;
}

}  // namespace

// 0xFF80FF is near: 255 is at least 128 + 64. 0xC0A0C0 is not: 192 is less than 160 + 64.
bool NearKey(std::uint32_t rgb) {
  return rgb != kKeyColour && std::min(Red(rgb), Blue(rgb)) >= Green(rgb) + 64;
}

KeyCount CountKey(const ddraw::PixelView& picture) {
  KeyCount count;
  int nearX = -1, nearY = -1;
  for (int y = 0; y < picture.height; ++y) {
    const std::uint32_t* row = picture.Row(y);
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t rgb = Rgb(row[x]);
      if (rgb == kKeyColour) {
        ++count.keyPixels;
        continue;
      }
      if (!NearKey(rgb)) continue;
      // The old count is 0 only once, which keeps the first pixel in row order.
      if (count.nearKeyPixels++ == 0) nearX = x, nearY = y;
      if (!TouchesKey(picture, x, y)) continue;
      if (count.fringePixels++ == 0) count.firstX = x, count.firstY = y;
    }
  }
  // Without near-key pixels this leaves the position at -1, -1.
  if (count.fringePixels == 0) count.firstX = nearX, count.firstY = nearY;
  return count;
}

// The result is 0 when no border pixel lies over `under`.
int EdgeDifference(const ddraw::PixelView& patch, const ddraw::PixelView& under, int x, int y) {
  int worst = 0;
  for (int py = 0; py < patch.height; ++py) {
    for (int px = 0; px < patch.width; ++px) {
      const bool border = px == 0 || py == 0 || px == patch.width - 1 || py == patch.height - 1;
      const int ux = x + px, uy = y + py;
      if (!border || ux < 0 || uy < 0 || ux >= under.width || uy >= under.height) continue;
      const std::uint32_t a = Rgb(patch.At(px, py)), b = Rgb(under.At(ux, uy));
      worst = std::max({worst, std::abs(Red(a) - Red(b)), std::abs(Green(a) - Green(b)),
                        std::abs(Blue(a) - Blue(b))});
    }
  }
  return worst;
}

}  // namespace nl::card
