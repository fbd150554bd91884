// Blits between surfaces (Blt: scaled, mirrored, keyed, clipped to an attached clipper; BltFast:
// unscaled, never clipped) and the flip of the primary chain. A blit onto a primary surface, and
// every flip, is presented at once.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/ddraw/fault_check.h"
#include "platform/ddraw/objects.h"
#include "platform/diag/trace.h"
#include "platform/raster/pixel_loops.h"

using nl::ddraw::Self;
using nl::ddraw::SurfaceObject;
using nl::pixels::PixelView;
using nl::raster::AxisMap;
using nl::raster::BlitPlan;
using nl::raster::Box;
using nl::raster::KeyTest;
using nl::raster::SourceRows;

namespace {

// Checks blit and flip requests, turns the accepted ones into clipped pixel drawing, and answers
// the rest with an error code. Blt and BltFast take the same path: flags, the pair of surfaces,
// the source box, then the destination. After that, one AxisMap per axis goes to the shared Draw,
// which plans the copy and runs it. Both call FollowWindow before they read the destination's
// window state, screen area or store size. Flip copies no pixels; it exchanges the stores of two
// surfaces.
constexpr DWORD kBltFlags = DDBLT_DDFX | DDBLT_KEYSRC | DDBLT_WAIT;
constexpr DWORD kBltFastFlags = DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT;
constexpr DWORD kBltFastDestColorKey = 0x2;
constexpr DWORD kMirrors = DDBLTFX_MIRRORLEFTRIGHT | DDBLTFX_MIRRORUPDOWN;

Box FromRect(const RECT& r) {
  return Box{r.left, r.top, r.right, r.bottom};
}

Box Offset(const Box& b, int dx, int dy) {
  return Box{b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
}

// Surfaces that cannot take part in a blit right now, or ever.
HRESULT CheckBlitPair(const SurfaceObject& dst, const SurfaceObject& src) {
  if (dst.IsZBuffer() || src.IsZBuffer()) return DDERR_UNSUPPORTED;
  // An open device context draws into a view of its surface's pixels, so neither side may take
  // part until it is given back. The WAIT flags change nothing here: the caller gets the busy code
  // at once.
  if (dst.dcOut || src.dcOut) return DDERR_SURFACEBUSY;
  return DD_OK;
}

// The source rectangle: null is the whole surface; otherwise it must lie inside it.
HRESULT SourceBox(const SurfaceObject& src, const RECT* rect, Box& box) {
  box = rect != nullptr ? FromRect(*rect) : src.Bounds();
  if (box.Empty() || !src.Bounds().Contains(box)) return DDERR_INVALIDRECT;
  return DD_OK;
}

KeyTest SourceKey(const SurfaceObject& src, bool wanted) {
  KeyTest key;
  // Asking for a keyed blit is not enough: a source without a colour key is drawn unkeyed, and no
  // error is returned.
  key.enabled = wanted && src.hasColorKey;
  key.low = src.colorKey.dwColorSpaceLowValue;
  key.high = src.colorKey.dwColorSpaceHighValue;
  return key;
}

SourceRows RowsOf(const PixelView& view) {
  return SourceRows{reinterpret_cast<const std::uint8_t*>(view.pixels), view.pitch,
                    nl::raster::SourceFormat::Xrgb32};
}

// Draws srcBox of src through the axis maps into dst, cut to clip. When a surface is drawn onto
// itself and the areas overlap, the source is read from a copy taken first.
void Draw(SurfaceObject& dst, SurfaceObject& src, const Box& srcBox, AxisMap x, AxisMap y,
          const Box& clip, const KeyTest& key) {
  PixelView in = src.Pixels();
  Box bounds = src.Bounds();
  BlitPlan plan;
  // Without a plan nothing is drawn, but Draw does not report it: the callers still trace, present
  // and return DD_OK.
  if (!nl::raster::PlanBlit(x, y, clip, bounds, plan)) return;
  // The test uses the clipped destination, so a self-blit whose visible part misses the source
  // needs no copy. Where they overlap, reading directly could pick up pixels this same blit had
  // already overwritten, as when a picture moves one pixel to the right.
  if (&dst == &src && !Box::Intersect(plan.dst, srcBox).Empty()) {
    const int w = srcBox.Width(), h = srcBox.Height();
    src.scratch.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    PixelView copy{src.scratch.data(), w, h, w * 4};
    for (int row = 0; row < h; ++row) {
      const std::uint32_t* from = in.Row(srcBox.top + row) + srcBox.left;
      std::copy(from, from + w, copy.Row(row));
    }
    // The copy holds just the source box, with its corner at (0, 0), so the maps must move with it
    // and the plan be made again within the copy's size. A box starting at column 40 has srcBegin
    // 40 before this and 0 after.
    x.srcBegin -= srcBox.left;
    y.srcBegin -= srcBox.top;
    in = copy;
    if (!nl::raster::PlanBlit(x, y, clip, Box{0, 0, w, h}, plan)) return;
  }
  nl::raster::DrawPlan(plan, dst.Pixels(), RowsOf(in), key);
}

// Where Blt may draw on dst, in the coordinates of dst's pixels; dstBox comes back in them too.
HRESULT DestinationArea(SurfaceObject& dst, const RECT* rect, Box& dstBox, Box& clip) {
  const Box surfaceBox{0, 0, dst.width, dst.height};
  dstBox = rect != nullptr ? FromRect(*rect) : surfaceBox;
  if (dstBox.Empty() || !nl::raster::WithinLimits(dstBox)) return DDERR_INVALIDRECT;
  dst.FollowWindow();
  const Box screen = dst.IsPrimary() ? dst.ScreenArea() : surfaceBox;
  // With a clipper the destination may hang over the edge and is cut to the clip; without one it
  // must fit inside the surface or the blit fails.
  if (dst.clipper != nullptr) {
    clip = dst.windowed ? screen : surfaceBox;
  } else {
    if (!surfaceBox.Contains(dstBox)) return DDERR_INVALIDRECT;
    clip = surfaceBox;
  }
  // Subtracting the corner of the screen area turns the caller's coordinates into pixel
  // coordinates: with the corner at (100, 50), a left edge of 150 becomes 50. For a surface that
  // is not a primary the corner is (0, 0) and nothing moves.
  dstBox = Offset(dstBox, -screen.left, -screen.top);
  clip = Box::Intersect(Offset(clip, -screen.left, -screen.top), dst.Bounds());
  return DD_OK;
}

void TraceBlit(const char* event, const SurfaceObject& dst, const SurfaceObject& src,
               const Box& dstBox, const Box& srcBox, DWORD flags) {
  if (!nl::diag::TraceOn()) return;
  nl::diag::TraceLine(event)
      .Int("dst", dst.id)
      .Int("src", src.id)
      .Rect("dstRect", dstBox.left, dstBox.top, dstBox.right, dstBox.bottom)
      .Rect("srcRect", srcBox.left, srcBox.top, srcBox.right, srcBox.bottom)
      .Int("flags", flags);
}

}  // namespace

HRESULT IDirectDrawSurface7::Blt(RECT* lpDestRect, IDirectDrawSurface7* lpDDSrcSurface,
                                 RECT* lpSrcRect, DWORD dwFlags, DDBLTFX* lpDDBltFx) {
  NL_DDRAW_FAULT("Blt");
  if ((dwFlags & ~kBltFlags) != 0 || lpDDSrcSurface == nullptr) return DDERR_INVALIDPARAMS;
  DWORD effects = 0;
  if (dwFlags & DDBLT_DDFX) {
    if (lpDDBltFx == nullptr || lpDDBltFx->dwSize != sizeof(DDBLTFX)) return DDERR_INVALIDPARAMS;
    effects = lpDDBltFx->dwDDFX;
    if (effects & ~kMirrors) return DDERR_UNSUPPORTED;
  }
  auto& dst = Self(this);
  auto& src = Self(lpDDSrcSurface);
  if (const HRESULT pair = CheckBlitPair(dst, src); pair != DD_OK) return pair;
  Box srcBox, dstBox, clip;
  if (const HRESULT r = SourceBox(src, lpSrcRect, srcBox); r != DD_OK) return r;
  if (const HRESULT r = DestinationArea(dst, lpDestRect, dstBox, clip); r != DD_OK) return r;

  // The maps take the whole boxes, not the clipped ones, so the scale stays that of the full
  // rectangles however much is cut off.
  const AxisMap x{dstBox.left, dstBox.Width(), srcBox.left, srcBox.Width(),
                  (effects & DDBLTFX_MIRRORLEFTRIGHT) != 0};
  const AxisMap y{dstBox.top, dstBox.Height(), srcBox.top, srcBox.Height(),
                  (effects & DDBLTFX_MIRRORUPDOWN) != 0};
  Draw(dst, src, srcBox, x, y, clip, SourceKey(src, (dwFlags & DDBLT_KEYSRC) != 0));
  // dstBox is in pixel coordinates by now, so for a primary the traced rectangle can differ from
  // the one the caller passed.
  TraceBlit("blt", dst, src, dstBox, srcBox, dwFlags);
  if (dst.IsPrimary()) dst.Present();
  return DD_OK;
}

HRESULT IDirectDrawSurface7::BltFast(DWORD dwX, DWORD dwY, IDirectDrawSurface7* lpDDSrcSurface,
                                     RECT* lpSrcRect, DWORD dwTrans) {
  NL_DDRAW_FAULT("BltFast");
  if (lpDDSrcSurface == nullptr) return DDERR_INVALIDPARAMS;
  // Tested ahead of the general mask, which would refuse this bit too, but as DDERR_INVALIDPARAMS.
  if (dwTrans & kBltFastDestColorKey) return DDERR_UNSUPPORTED;
  if (dwTrans & ~kBltFastFlags) return DDERR_INVALIDPARAMS;
  auto& dst = Self(this);
  auto& src = Self(lpDDSrcSurface);
  if (dst.clipper != nullptr) return DDERR_BLTFASTCANTCLIP;
  if (const HRESULT pair = CheckBlitPair(dst, src); pair != DD_OK) return pair;
  Box srcBox;
  if (const HRESULT r = SourceBox(src, lpSrcRect, srcBox); r != DD_OK) return r;
  dst.FollowWindow();
  // In 32 bits, dwX 0xFFFFFFFF plus a width of 1 would wrap to 0 and pass the test below. The
  // 64-bit sums refuse it, and with it a negative position passed as a DWORD, so the later casts
  // to int lose nothing.
  const std::int64_t right = std::int64_t{dwX} + srcBox.Width();
  const std::int64_t bottom = std::int64_t{dwY} + srcBox.Height();
  if (right > dst.storeWidth || bottom > dst.storeHeight) return DDERR_INVALIDRECT;
  const Box dstBox{static_cast<int>(dwX), static_cast<int>(dwY), static_cast<int>(right),
                   static_cast<int>(bottom)};

  const AxisMap x{dstBox.left, dstBox.Width(), srcBox.left, srcBox.Width(), false};
  const AxisMap y{dstBox.top, dstBox.Height(), srcBox.top, srcBox.Height(), false};
  Draw(dst, src, srcBox, x, y, dst.Bounds(),
       SourceKey(src, (dwTrans & DDBLTFAST_SRCCOLORKEY) != 0));
  TraceBlit("bltfast", dst, src, dstBox, srcBox, dwTrans);
  if (dst.IsPrimary()) dst.Present();
  return DD_OK;
}

HRESULT IDirectDrawSurface7::Flip(IDirectDrawSurface7* lpDDSurfaceTargetOverride, DWORD dwFlags) {
  NL_DDRAW_FAULT("Flip");
  auto& front = Self(this);
  SurfaceObject* back = front.backBuffer;
  if (back == nullptr) return DDERR_NOTFLIPPABLE;
  if ((lpDDSurfaceTargetOverride != nullptr && lpDDSurfaceTargetOverride != back) ||
      (dwFlags & ~DDFLIP_WAIT) != 0) {
    return DDERR_INVALIDPARAMS;
  }
  if (front.dcOut || back->dcOut) return DDERR_SURFACEBUSY;
  // Only the stores change places: back remains the back buffer and now holds the former front
  // picture. The busy test has to come first, since an open device context would go on drawing
  // into pixels that now belong to the other surface.
  std::swap(front.store, back->store);
  if (nl::diag::TraceOn()) nl::diag::TraceLine("flip").Int("surface", front.id);
  front.Present();
  return DD_OK;
}
