// The engine's rules for its unscaled blits (QN_CBitmap::BltFast and QN_CBitmap::BltFastSprite)
// on top of the platform's one clipping routine (platform/raster/blit_plan.h, which plans every
// blit's rectangles): the source's whole rectangle {0, 0, w, h} is placed at (x, y) and cut to the
// destination's {0, 0, right, bottom}, so that what reaches the platform's non-clipping BltFast
// lies inside both surfaces; a blit clipped away is skipped without a word, and a failing one
// throws the blit message. Signed 32-bit arithmetic throughout; no allocation.
#pragma once

#include "platform/ddraw/ddraw.h"

// Cuts r (the source's whole rectangle on entry) and moves x, y to the visible part. Returns
// false when nothing is visible; x, y and r are then not to be used.
bool QN_ClipBltFast(const RECT& dstRect, LONG& x, LONG& y, RECT& r);

// Clips and draws src into dst with the platform's BltFast. Returns false when the blit was
// clipped away (nothing drawn, nothing reported). A failing BltFast, or a destination or source
// that holds no surface (DDERR_INVALIDOBJECT), throws the blit message with the rectangle and
// position after clipping.
bool QN_BltFastClipped(IDirectDrawSurface7* dst, const RECT& dstRect, LONG x, LONG y,
                       IDirectDrawSurface7* src, const RECT& srcRect, DWORD flags);
