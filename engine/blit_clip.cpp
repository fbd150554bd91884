// Clipping and the platform call shared by BltFast and BltFastSprite.
#include "engine/blit_clip.h"

#include "engine/error.h"
#include "platform/raster/blit_plan.h"

// Clips an unscaled blit: x, y and r are both input and output, and are changed only when it
// returns true. For a source 64 wide starting at 0, x = -64 is dropped here, while x = -63 goes on
// to the planner.
bool QN_ClipBltFast(const RECT& dstRect, LONG& x, LONG& y, RECT& r) {
  // A source wholly past an edge is dropped first, so the planner never sees a position that
  // could overflow.
  if (x > dstRect.right || x <= -r.right || y > dstRect.bottom || y < -r.bottom) return false;

  const LONG width = r.right - r.left;
  const LONG height = r.bottom - r.top;
  // The same length is given for destination and source, so nothing is stretched.
  const nl::raster::AxisMap mapX{x, width, r.left, width, false};
  const nl::raster::AxisMap mapY{y, height, r.top, height, false};
  nl::raster::BlitPlan plan;
  if (!nl::raster::PlanBlit(mapX, mapY, nl::raster::Box{0, 0, dstRect.right, dstRect.bottom},
                            nl::raster::Box{r.left, r.top, r.right, r.bottom}, plan)) {
    return false;
  }
  x = plan.dst.left;
  y = plan.dst.top;
  // Takes its size from the clipped destination, so both rectangles stay equal in size.
  r = RECT{plan.SourceLeft(), plan.SourceTop(), plan.SourceLeft() + plan.dst.Width(),
           plan.SourceTop() + plan.dst.Height()};
  return true;
}

bool QN_BltFastClipped(IDirectDrawSurface7* dst, const RECT& dstRect, LONG x, LONG y,
                       IDirectDrawSurface7* src, const RECT& srcRect, DWORD flags) {
  RECT r = srcRect;
  // Tested before the surfaces, so a draw wholly outside returns false even when one of them is
  // null.
  if (!QN_ClipBltFast(dstRect, x, y, r)) return false;

  const HRESULT hr =
      dst && src ? dst->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), src, &r, flags)
                 : DDERR_INVALIDOBJECT;
  if (hr != DD_OK) {
    // Reports the clipped rectangle and position, not those the caller passed.
    throw QN_Error(
        "BltFastSprite: Can't Blit\nError is: %s\nClipping Rectangle is:\nTop:    %d\nLeft:   "
        "%d\nBottom: %d\nRight:  %d\n\nCoords are:\nX:      %d\nY:      %d",
        QN_DDErrorName(hr), r.top, r.left, r.bottom, r.right, x, y);
  }
  return true;
}
