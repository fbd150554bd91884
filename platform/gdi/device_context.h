// Device contexts: what IDirectDrawSurface7::GetDC hands out. A device context draws into its
// surface's pixels with a background mode and text colours; it is live from GetDC to ReleaseDC.
// GDI calls accept only live device contexts, so a stale or made-up handle fails cleanly.
#pragma once

#include <cstdint>

#include "platform/ddraw/surface_pixels.h"
#include "platform/gdi/gdi.h"

struct HDC__ {
  nl::ddraw::PixelView target;
  int backgroundMode = OPAQUE;
  std::uint32_t textColor = 0x000000;        // XRGB
  std::uint32_t backgroundColor = 0xFFFFFF;  // XRGB, filled behind text in OPAQUE mode
};

namespace nl::gdi {

// Resets the context's state, points it at the pixels and makes it live.
void OpenDC(HDC__& dc, const nl::ddraw::PixelView& target);
void CloseDC(HDC__& dc);
// The live context behind a handle, or null.
HDC__* LiveDC(HDC hdc);

}  // namespace nl::gdi
