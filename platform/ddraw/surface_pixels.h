// A view of a surface's pixels for tests and for other platform code (presentation, benchmarks):
// the drawing core's PixelView of the surface's store. The view stays valid until the surface is
// released or flipped.
#pragma once

#include "platform/pixels/pixel_view.h"

class IDirectDrawSurface7;

namespace nl::ddraw {

using PixelView = nl::pixels::PixelView;

// Null surface, or a surface without colour pixels (a z-buffer): an empty view.
PixelView ViewPixels(IDirectDrawSurface7* surface);

}  // namespace nl::ddraw
