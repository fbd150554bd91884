// Surfaces: their life and references, attachments, clipper, colour key, descriptor, device
// contexts, and what the screen shows of a primary surface. Blits and Flip are in
// surface_blit.cpp.
#include <algorithm>

#include "platform/ddraw/fault_check.h"
#include "platform/ddraw/objects.h"
#include "platform/gdi/device_context.h"
#include "platform/runtime/installed_host.h"

using nl::ddraw::ClipperObject;
using nl::ddraw::Self;
using nl::ddraw::SurfaceObject;
using nl::raster::Box;

namespace {

// Keeps each surface's pixels, its links to other objects and its one device context. A surface
// has two sizes: width and height are what callers are told, while storeWidth and storeHeight
// measure the pixels really held, and the two part ways when a windowed primary follows its
// clipper's window. FollowWindow brings the store up to date and may move it in memory, so it has
// to run before Pixels is called for a view that will be used. References taken on clippers, back
// buffers and z-buffers are given back in the destructor.
constexpr DWORD kColorKeyKinds = 0x2 | 0x4 | DDCKEY_SRCBLT | 0x10;  // dest/src, blt/overlay

// Ids follow the order of creation, so a back buffer normally comes right after its front; they
// are not reused when a surface dies.
int nextSurfaceId = 1;

DDPIXELFORMAT Xrgb8888() {
  DDPIXELFORMAT format{};
  format.dwSize = sizeof(DDPIXELFORMAT);
  format.dwFlags = DDPF_RGB;
  format.dwRGBBitCount = 32;
  format.dwRBitMask = 0xFF0000;
  format.dwGBitMask = 0x00FF00;
  format.dwBBitMask = 0x0000FF;
  return format;
}

}  // namespace

namespace nl::ddraw {

// Only notes how many bytes were reserved; the reservation is made beforehand by the caller, and
// the destructor returns it.
SurfaceObject::SurfaceObject(int w, int h, DWORD surfaceCaps, std::size_t video)
    : id(nextSurfaceId++),
      width(w),
      height(h),
      caps(surfaceCaps),
      videoBytes(video),
      store(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0),
      storeWidth(w),
      storeHeight(h) {}

SurfaceObject::~SurfaceObject() {
  nl::gdi::DeleteDC(dc);
  if (clipper != nullptr) clipper->Release();
  if (backBuffer != nullptr) {
    // Someone may still hold the back buffer through GetAttachedSurface, so its link to this
    // surface is cut before the reference is dropped.
    backBuffer->frontBuffer = nullptr;
    backBuffer->Release();
  }
  if (frontBuffer != nullptr) frontBuffer->backBuffer = nullptr;
  for (SurfaceObject* s : attached) s->Release();
  if (owner != nullptr) owner->primary = nullptr;
  // Returns the amount reserved at creation, whatever size FollowWindow has since given the store.
  FreeVideoMemory(videoBytes);
}

PixelView SurfaceObject::Pixels() {
  return PixelView{store.data(), storeWidth, storeHeight, storeWidth * 4};
}

Box SurfaceObject::ScreenArea() const {
  Box area{0, 0, width, height};
  if (windowed && clipper != nullptr) {
    Box window;
    // A clipper without a window answers false, which leaves the whole screen; a window that no
    // longer exists answers true with an empty box.
    if (clipper->WindowArea(window)) return window;
  }
  return area;
}

void SurfaceObject::FollowWindow() {
  if (!windowed) return;
  const Box area = ScreenArea();
  const int w = std::max(area.Width(), 0), h = std::max(area.Height(), 0);
  if (w == storeWidth && h == storeHeight) return;
  // A change of size discards the old picture and starts from black; a window that only moves
  // keeps its pixels. Any view taken earlier may now point at freed memory.
  store.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  storeWidth = w;
  storeHeight = h;
}

void SurfaceObject::Present() {
  // The store is empty when the window has no client area or is gone, and then there is no frame
  // to show.
  if (storeWidth <= 0 || storeHeight <= 0) return;
  nl::runtime::PresentFrame(store.data(), storeWidth, storeHeight, storeWidth * 4);
}

PixelView ViewPixels(IDirectDrawSurface7* surface) {
  if (surface == nullptr || Self(surface).IsZBuffer()) return PixelView{};
  return Self(surface).Pixels();
}

}  // namespace nl::ddraw

ULONG IDirectDrawSurface7::AddRef() {
  return ++Self(this).refs;
}

ULONG IDirectDrawSurface7::Release() {
  return nl::ddraw::DropReference(Self(this));
}

HRESULT IDirectDrawSurface7::GetAttachedSurface(DDSCAPS2* lpDDSCaps,
                                                IDirectDrawSurface7** lplpDDAttachedSurface) {
  NL_DDRAW_FAULT("GetAttachedSurface");
  if (lpDDSCaps == nullptr || lplpDDAttachedSurface == nullptr) return DDERR_INVALIDPARAMS;
  *lplpDDAttachedSurface = nullptr;
  auto& s = Self(this);
  auto matches = [lpDDSCaps](const SurfaceObject* c) {
    // All the requested bits must be present, and others do no harm: a request for 0x4 (back
    // buffer) matches caps 0x1000401C. A request for 0 matches the first candidate.
    return c != nullptr && (c->caps & lpDDSCaps->dwCaps) == lpDDSCaps->dwCaps;
  };
  SurfaceObject* found = matches(s.backBuffer) ? s.backBuffer : nullptr;
  if (found == nullptr) {
    const auto it = std::find_if(s.attached.begin(), s.attached.end(), matches);
    if (it != s.attached.end()) found = *it;
  }
  if (found == nullptr) return DDERR_NOTFOUND;
  found->AddRef();
  *lplpDDAttachedSurface = found;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::AddAttachedSurface(IDirectDrawSurface7* lpDDSAttachedSurface) {
  NL_DDRAW_FAULT("AddAttachedSurface");
  if (lpDDSAttachedSurface == nullptr) return DDERR_INVALIDPARAMS;
  auto& s = Self(this);
  auto& other = Self(lpDDSAttachedSurface);
  if (&other == &s || !other.IsZBuffer() || s.IsZBuffer()) return DDERR_CANNOTATTACHSURFACE;
  if (!s.attached.empty()) return DDERR_SURFACEALREADYATTACHED;
  other.AddRef();
  s.attached.push_back(&other);
  return DD_OK;
}

HRESULT IDirectDrawSurface7::SetClipper(IDirectDrawClipper* lpDDClipper) {
  NL_DDRAW_FAULT("SetClipper");
  auto& s = Self(this);
  // The new reference is taken before the old one is dropped: if the same clipper is set again and
  // this surface is its last holder, the other order would delete it.
  if (lpDDClipper != nullptr) lpDDClipper->AddRef();
  if (s.clipper != nullptr) s.clipper->Release();
  s.clipper = lpDDClipper != nullptr ? &Self(lpDDClipper) : nullptr;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::SetColorKey(DWORD dwFlags, DDCOLORKEY* lpDDColorKey) {
  NL_DDRAW_FAULT("SetColorKey");
  if (dwFlags & ~(kColorKeyKinds | DDCKEY_COLORSPACE)) return DDERR_INVALIDPARAMS;
  const DWORD kind = dwFlags & kColorKeyKinds;
  // Clearing the lowest set bit leaves zero only if one kind was named: 0x8 & 0x7 is 0, but 0xA &
  // 0x9 is 0x8, so two kinds at once are refused.
  if (kind == 0 || (kind & (kind - 1)) != 0) return DDERR_INVALIDPARAMS;
  if (kind != DDCKEY_SRCBLT) return DDERR_UNSUPPORTED;
  auto& s = Self(this);
  if (lpDDColorKey == nullptr) {
    s.hasColorKey = false;
    return DD_OK;
  }
  s.hasColorKey = true;
  s.colorKey.dwColorSpaceLowValue = lpDDColorKey->dwColorSpaceLowValue;
  // Without DDCKEY_COLORSPACE the key is a single colour, so the caller's high value is ignored
  // and the low one serves as both ends.
  s.colorKey.dwColorSpaceHighValue = (dwFlags & DDCKEY_COLORSPACE)
                                         ? lpDDColorKey->dwColorSpaceHighValue
                                         : lpDDColorKey->dwColorSpaceLowValue;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetSurfaceDesc(DDSURFACEDESC2* lpDDSurfaceDesc) {
  NL_DDRAW_FAULT("GetSurfaceDesc");
  // The whole record is overwritten below, so its size has to be confirmed first.
  if (lpDDSurfaceDesc == nullptr || lpDDSurfaceDesc->dwSize != sizeof(DDSURFACEDESC2)) {
    return DDERR_INVALIDPARAMS;
  }
  const auto& s = Self(this);
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(DDSURFACEDESC2);
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc.dwWidth = static_cast<DWORD>(s.width);
  desc.dwHeight = static_cast<DWORD>(s.height);
  desc.lPitch = s.width * 4;
  desc.ddpfPixelFormat = s.IsZBuffer() ? s.depthFormat : Xrgb8888();
  desc.ddsCaps.dwCaps = s.caps;
  if (s.backBuffer != nullptr) {
    desc.dwFlags |= DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
  }
  if (s.hasColorKey) {
    desc.dwFlags |= DDSD_CKSRCBLT;
    desc.ddckCKSrcBlt = s.colorKey;
  }
  *lpDDSurfaceDesc = desc;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetDC(HDC* lphDC) {
  NL_DDRAW_FAULT("GetDC");
  if (lphDC == nullptr) return DDERR_INVALIDPARAMS;
  auto& s = Self(this);
  if (s.IsZBuffer()) return DDERR_CANTCREATEDC;
  if (s.dcOut) return DDERR_DCALREADYCREATED;
  // Must come before OpenDC: a resize afterwards would leave the device context drawing into the
  // old store.
  s.FollowWindow();
  if (s.dc == nullptr) s.dc = nl::gdi::NewDC();
  nl::gdi::OpenDC(s.dc, s.Pixels());
  s.dcOut = true;
  *lphDC = s.dc;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::ReleaseDC(HDC hDC) {
  NL_DDRAW_FAULT("ReleaseDC");
  auto& s = Self(this);
  if (!s.dcOut) return DDERR_NODC;
  // A wrong handle leaves the context out, so the caller can still return the right one. After a
  // proper return the handle is kept, and the next GetDC opens it again.
  if (hDC != s.dc) return DDERR_INVALIDPARAMS;
  nl::gdi::CloseDC(s.dc);
  s.dcOut = false;
  return DD_OK;
}
