// What a device context holds: the pixels it draws into, its background mode and text colours,
// and the look-up of the live context behind a handle that every GDI call starts with.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/pixels/pixel_view.h"

struct HDC__ {
  nl::pixels::PixelView target;
  int backgroundMode = OPAQUE;
  std::uint32_t textColor = 0x000000;        // XRGB
  std::uint32_t backgroundColor = 0xFFFFFF;  // XRGB, filled behind text in OPAQUE mode
};

namespace nl::gdi {

// The live context behind a handle, or null.
HDC__* LiveDC(HDC hdc);

}  // namespace nl::gdi
