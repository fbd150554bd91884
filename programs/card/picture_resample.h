// Scaling a picture with a good filter: Lanczos with three lobes, over premultiplied colours,
// widened by the reduction so that every source pixel counts when a picture is made smaller (no
// aliasing), and transparent pixels lend no colour to their neighbours (no dark halo).
//
// Contract: pixels are 0xAARRGGBB (greeting::Photo). `from` is a rectangle in source pixels
// (fractions allowed) that lies inside the source, which is at least 1 x 1; width and height
// are at least 1. Colours that the filter's overshoot takes out of range are clamped.
#pragma once

#include "programs/greeting/photo.h"

namespace nl::card {

using Picture = greeting::Photo;

struct Region {
  double x = 0, y = 0, width = 0, height = 0;
};

// The region `from` of `source` scaled to width x height.
Picture Resample(const Picture& source, const Region& from, int width, int height);

}  // namespace nl::card
