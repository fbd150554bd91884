// Clipping and the platform call shared by BltFast and BltFastSprite.
#include "engine/blit_clip.h"

#include "engine/error.h"

bool QN_ClipBltFast(const RECT& dstRect, LONG& x, LONG& y, RECT& r) {
  const LONG dr = dstRect.right;
  const LONG db = dstRect.bottom;
  if (x > dr || x <= -r.right || y > db || y < -r.bottom) return false;

  if (x < 0) {
    r.left = -x;
    x = 0;
  }
  if (y < 0) {
    r.top = -y;
    y = 0;
  }
  // The far edges are measured from the clipped start, so a source larger than the destination
  // and cut at both edges fills it to the edge.
  if (r.bottom - r.top + y > db) r.bottom = r.top + db - y;
  if (r.right - r.left + x > dr) r.right = r.left + dr - x;
  return r.bottom > r.top && r.left < r.right;
}

bool QN_BltFastClipped(IDirectDrawSurface7* dst, const RECT& dstRect, LONG x, LONG y,
                       IDirectDrawSurface7* src, const RECT& srcRect, DWORD flags) {
  RECT r = srcRect;
  if (!QN_ClipBltFast(dstRect, x, y, r)) return false;

  const HRESULT hr =
      dst && src ? dst->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), src, &r, flags)
                 : DDERR_INVALIDOBJECT;
  if (hr != DD_OK) {
    throw QN_Error(
        "BltFastSprite: Can't Blit\nError is: %s\nClipping Rectangle is:\nTop:    %d\nLeft:   "
        "%d\nBottom: %d\nRight:  %d\n\nCoords are:\nX:      %d\nY:      %d",
        QN_DDErrorName(hr), r.top, r.left, r.bottom, r.right, x, y);
  }
  return true;
}
