// The life of the device contexts that IDirectDrawSurface7::GetDC hands out. A device context
// draws into a view of its surface's pixels; it is live from OpenDC to CloseDC, and GDI calls
// accept only live device contexts, so a released or made-up handle fails cleanly. The handle is
// opaque to its owner (DirectDraw keeps one per surface); its state lives here in GDI.
#pragma once

#include "platform/pixels/pixel_view.h"
#include "platform/win32/win32_types.h"

namespace nl::gdi {

// A new device context, not live yet. The caller owns it and ends it with DeleteDC.
HDC NewDC();
// Resets the context's state (opaque background, black text on white), points it at target's
// pixels and makes it live. target stays valid until CloseDC.
void OpenDC(HDC dc, const nl::pixels::PixelView& target);
// Makes the context dead; GDI calls on it fail from now on. A dead context is left as it is.
void CloseDC(HDC dc);
// Closes and frees a context made by NewDC; null is ignored.
void DeleteDC(HDC dc);

}  // namespace nl::gdi
