// The DirectDraw object: cooperative level, display mode, and creation of surfaces, clippers
// and the Direct3D interface.
#include <new>

#include "platform/ddraw/fault_check.h"
#include "platform/ddraw/objects.h"
#include "platform/diag/trace.h"
#include "platform/runtime/runtime.h"

using nl::ddraw::ClipperObject;
using nl::ddraw::Direct3DObject;
using nl::ddraw::DirectDrawObject;
using nl::ddraw::Self;
using nl::ddraw::SurfaceObject;

namespace {

// Checks and carries out the calls that set up a display. They build on one another:
// SetCooperativeLevel comes before SetDisplayMode, and both before a primary surface that is to
// have the mode's size. CreateSurface works in two stages: it turns the caller's descriptor into a
// checked Request without changing the DirectDraw object, then reserves memory, builds the
// surfaces and links them. Out-pointers are cleared before the remaining arguments are checked, so
// a refusal after that point leaves null in them.
constexpr int kMaxSide = 16384;
constexpr DWORD kModeBits = 32;

bool IsXrgb8888(const DDPIXELFORMAT& f) {
  return f.dwSize == sizeof(DDPIXELFORMAT) && (f.dwFlags & DDPF_RGB) != 0 &&
         f.dwRGBBitCount == 32 && f.dwRBitMask == 0xFF0000 && f.dwGBitMask == 0xFF00 &&
         f.dwBBitMask == 0xFF;
}

// The masks are not examined: CreateSurface stores the format as given, and GetSurfaceDesc reports
// it back.
bool IsDepthFormat(const DDPIXELFORMAT& f) {
  return f.dwSize == sizeof(DDPIXELFORMAT) && (f.dwFlags & DDPF_ZBUFFER) != 0 &&
         (f.dwRGBBitCount == 16 || f.dwRGBBitCount == 24 || f.dwRGBBitCount == 32);
}

// What a request asks for, checked; the size is decided by the caller for primaries.
struct Request {
  DWORD caps = 0;
  int width = 0, height = 0;
  bool video = false;
  bool flipChain = false;
};

// Decides the size itself, because a primary takes it from the display; a descriptor that names a
// width or a height is refused.
HRESULT CheckPrimary(const DirectDrawObject& dd, const DDSURFACEDESC2& desc, Request& request) {
  const DWORD caps = request.caps;
  if (caps & (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY)) {
    return DDERR_INVALIDCAPS;
  }
  if (!dd.cooperativeLevelSet) return DDERR_NOCOOPERATIVELEVELSET;
  if (desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
  // The surface's destructor clears this pointer, so another primary can be made once the old one
  // is really gone, not merely released by one of its holders.
  if (dd.primary != nullptr) return DDERR_PRIMARYSURFACEALREADYEXISTS;
  const bool wantsBackBuffers = (desc.dwFlags & DDSD_BACKBUFFERCOUNT) != 0;
  if (caps & DDSCAPS_FLIP) {
    if (!(caps & DDSCAPS_COMPLEX)) return DDERR_DDSCAPSCOMPLEXREQUIRED;
    if (!dd.Exclusive()) return DDERR_NOEXCLUSIVEMODE;
    if (!wantsBackBuffers || desc.dwBackBufferCount == 0) return DDERR_INVALIDPARAMS;
    // A surface has a single backBuffer link, so a flip chain is exactly two surfaces long.
    if (desc.dwBackBufferCount != 1) return DDERR_UNSUPPORTED;
    request.flipChain = true;
  } else if (wantsBackBuffers || (caps & DDSCAPS_COMPLEX)) {
    return DDERR_INVALIDCAPS;
  }
  // A mode stays recorded after a change to DDSCL_NORMAL, so both tests are needed to keep a
  // windowed primary at the desktop's size.
  if (dd.Exclusive() && dd.modeSet) {
    request.width = dd.modeWidth;
    request.height = dd.modeHeight;
  } else {
    nl::ddraw::DesktopSize(request.width, request.height);
  }
  request.video = true;
  return DD_OK;
}

HRESULT CheckSize(const DDSURFACEDESC2& desc, Request& request) {
  if ((desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) {
    return DDERR_INVALIDPARAMS;
  }
  if (desc.dwWidth == 0 || desc.dwHeight == 0) return DDERR_INVALIDPARAMS;
  // The comparison is unsigned, so a width of -1 arrives as 4294967295 and is refused here. The
  // limit also keeps the casts to int and the byte count in range: 16384 x 16384 x 4 is 1 GiB.
  if (desc.dwWidth > kMaxSide) return DDERR_TOOBIGWIDTH;
  if (desc.dwHeight > kMaxSide) return DDERR_TOOBIGHEIGHT;
  request.width = static_cast<int>(desc.dwWidth);
  request.height = static_cast<int>(desc.dwHeight);
  return DD_OK;
}

HRESULT CheckRequest(const DirectDrawObject& dd, const DDSURFACEDESC2& desc, Request& request) {
  request.caps = (desc.dwFlags & DDSD_CAPS) ? desc.ddsCaps.dwCaps : DDSCAPS_OFFSCREENPLAIN;
  const DWORD caps = request.caps;
  if ((caps & DDSCAPS_SYSTEMMEMORY) && (caps & DDSCAPS_VIDEOMEMORY)) return DDERR_INVALIDCAPS;
  // These two caps are results, not requests: ReportedCaps and CreateSurface add them to the
  // members of a flip chain.
  if (caps & (DDSCAPS_BACKBUFFER | DDSCAPS_FRONTBUFFER)) return DDERR_INVALIDCAPS;
  if (caps & DDSCAPS_PRIMARYSURFACE) return CheckPrimary(dd, desc, request);
  if (caps & (DDSCAPS_FLIP | DDSCAPS_COMPLEX)) return DDERR_INVALIDCAPS;
  // A z-buffer has to name its format, while a colour surface may leave it out and gets XRGB8888.
  if (caps & DDSCAPS_ZBUFFER) {
    if (caps & DDSCAPS_OFFSCREENPLAIN) return DDERR_INVALIDCAPS;
    if (!(desc.dwFlags & DDSD_PIXELFORMAT) || !IsDepthFormat(desc.ddpfPixelFormat)) {
      return DDERR_INVALIDPIXELFORMAT;
    }
  } else if ((desc.dwFlags & DDSD_PIXELFORMAT) && !IsXrgb8888(desc.ddpfPixelFormat)) {
    return DDERR_INVALIDPIXELFORMAT;
  }
  request.video = (caps & DDSCAPS_VIDEOMEMORY) != 0;
  return CheckSize(desc, request);
}

// Adds to the requested caps where the memory came from and the place in a flip chain. A primary
// asked for with 0x218 (primary, flip, complex) becomes 0x10004238: video memory, local video
// memory and front buffer are added.
DWORD ReportedCaps(const Request& request) {
  const DWORD memory = request.video ? (DDSCAPS_VIDEOMEMORY | nl::ddraw::kCapsLocalVideoMemory)
                                     : DDSCAPS_SYSTEMMEMORY;
  DWORD caps = request.caps | memory;
  if (request.flipChain) caps |= DDSCAPS_FRONTBUFFER;
  return caps;
}

// The picture file opened last fills the next surface made; its name is taken even when the
// trace is off, so that no later surface is given an earlier picture's name.
void TraceSurface(const SurfaceObject& s) {
  const std::string file = rt::TakePictureName();
  if (!nl::diag::TraceOn()) return;
  nl::diag::TraceLine line("surface");
  line.Int("id", s.id).Int("width", s.width).Int("height", s.height).Int("caps", s.caps);
  if (!file.empty()) line.Str("file", rt::Cp1252ToUtf8(file));
}

// Makes one surface, its video memory taken from the budget. Null when memory runs out.
HRESULT MakeSurface(const Request& request, DWORD caps, SurfaceObject*& made) {
  const std::size_t bytes =
      static_cast<std::size_t>(request.width) * static_cast<std::size_t>(request.height) * 4;
  const std::size_t videoBytes = request.video ? bytes : 0;
  // Reserved before the allocation, so a surface beyond the budget is refused without touching the
  // heap. A 640 x 480 surface takes 1228800 bytes, and a flip chain of that size twice as much.
  if (!nl::ddraw::ReserveVideoMemory(videoBytes)) return DDERR_OUTOFVIDEOMEMORY;
  try {
    made = new SurfaceObject(request.width, request.height, caps, videoBytes);
  } catch (const std::bad_alloc&) {
    // The destructor normally returns these bytes, but it does not run for an object whose
    // construction threw.
    nl::ddraw::FreeVideoMemory(videoBytes);
    return DDERR_OUTOFMEMORY;
  }
  TraceSurface(*made);
  return DD_OK;
}

}  // namespace

namespace nl::ddraw {
DirectDrawObject::~DirectDrawObject() {
  // The primary may outlive this object; without this its destructor would write through a
  // dangling owner pointer.
  if (primary != nullptr) primary->owner = nullptr;
}
}  // namespace nl::ddraw

HRESULT DirectDrawCreateEx(GUID* lpGuid, void** lplpDD, REFIID iid, IUnknown* pUnkOuter) {
  NL_DDRAW_FAULT("DirectDrawCreateEx");
  if (lplpDD == nullptr) return DDERR_INVALIDPARAMS;
  *lplpDD = nullptr;
  // Only the default display exists here, and a null GUID is how a caller asks for it.
  if (lpGuid != nullptr) return DDERR_INVALIDDIRECTDRAWGUID;
  if (!(iid == IID_IDirectDraw7) || pUnkOuter != nullptr) return DDERR_INVALIDPARAMS;
  *lplpDD = static_cast<IDirectDraw7*>(new DirectDrawObject);
  return DD_OK;
}

HRESULT IDirectDraw7::QueryInterface(REFIID riid, void** ppvObj) {
  NL_DDRAW_FAULT("QueryInterface");
  if (ppvObj == nullptr) return DDERR_INVALIDPARAMS;
  *ppvObj = nullptr;
  if (riid == IID_IDirectDraw7) {
    AddRef();
    *ppvObj = this;
    return DD_OK;
  }
  // The Direct3D object has its own count and no link back, so it and the DirectDraw object can be
  // released in either order.
  if (riid == IID_IDirect3D7) {
    *ppvObj = static_cast<IDirect3D7*>(new Direct3DObject);
    return DD_OK;
  }
  return DDERR_UNSUPPORTED;
}

ULONG IDirectDraw7::AddRef() {
  return ++Self(this).refs;
}

ULONG IDirectDraw7::Release() {
  return nl::ddraw::DropReference(Self(this));
}

HRESULT IDirectDraw7::SetCooperativeLevel(HWND hWnd, DWORD dwFlags) {
  NL_DDRAW_FAULT("SetCooperativeLevel");
  const bool exclusive = (dwFlags & DDSCL_EXCLUSIVE) != 0;
  const bool fullScreen = (dwFlags & DDSCL_FULLSCREEN) != 0;
  const bool normal = (dwFlags & DDSCL_NORMAL) != 0;
  // Exclusive and full screen must come together, and exactly one of normal and exclusive must be
  // set. So 0x11 and 0x08 pass, while 0x10 alone, 0x19 and 0 are refused.
  if (exclusive != fullScreen || normal == exclusive) return DDERR_INVALIDPARAMS;
  if (exclusive && hWnd == nullptr) return DDERR_INVALIDPARAMS;
  auto& dd = Self(this);
  dd.cooperativeLevelSet = true;
  dd.cooperativeFlags = dwFlags;
  dd.window = hWnd;
  return DD_OK;
}

// Only records the mode, for the next primary surface to take its size from; surfaces already made
// keep theirs. The refresh rate is ignored.
HRESULT IDirectDraw7::SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBPP, DWORD,
                                     DWORD dwFlags) {
  NL_DDRAW_FAULT("SetDisplayMode");
  auto& dd = Self(this);
  if (!dd.cooperativeLevelSet) return DDERR_NOCOOPERATIVELEVELSET;
  if (!dd.Exclusive()) return DDERR_NOEXCLUSIVEMODE;
  if (dwFlags != 0) return DDERR_INVALIDPARAMS;
  if (dwBPP == 8 || dwBPP == 16 || dwBPP == 24) return DDERR_UNSUPPORTEDMODE;
  if (dwBPP != kModeBits || dwWidth < 1 || dwHeight < 1 || dwWidth > kMaxSide ||
      dwHeight > kMaxSide) {
    return DDERR_INVALIDMODE;
  }
  dd.modeSet = true;
  dd.modeWidth = static_cast<int>(dwWidth);
  dd.modeHeight = static_cast<int>(dwHeight);
  return DD_OK;
}

HRESULT IDirectDraw7::CreateSurface(DDSURFACEDESC2* lpDDSurfaceDesc2,
                                    IDirectDrawSurface7** lplpDDSurface, IUnknown* pUnkOuter) {
  NL_DDRAW_FAULT("CreateSurface");
  if (lpDDSurfaceDesc2 == nullptr || lplpDDSurface == nullptr) return DDERR_INVALIDPARAMS;
  *lplpDDSurface = nullptr;
  if (lpDDSurfaceDesc2->dwSize != sizeof(DDSURFACEDESC2) || pUnkOuter != nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  auto& dd = Self(this);
  const DDSURFACEDESC2& desc = *lpDDSurfaceDesc2;
  Request request;
  if (const HRESULT checked = CheckRequest(dd, desc, request); checked != DD_OK) return checked;

  SurfaceObject* surface = nullptr;
  if (const HRESULT made = MakeSurface(request, ReportedCaps(request), surface); made != DD_OK) {
    return made;
  }
  // Kept so that GetSurfaceDesc can report the depth format instead of XRGB8888.
  if (request.caps & DDSCAPS_ZBUFFER) surface->depthFormat = desc.ddpfPixelFormat;
  if (desc.dwFlags & DDSD_CKSRCBLT) {
    surface->hasColorKey = true;
    surface->colorKey = desc.ddckCKSrcBlt;
  }
  if (request.caps & DDSCAPS_PRIMARYSURFACE) {
    // Neither side of this link holds a reference; the destructor of whichever dies first clears
    // the other's pointer.
    surface->owner = &dd;
    surface->windowed = !dd.Exclusive();
    dd.primary = surface;
  }
  if (request.flipChain) {
    // The back buffer keeps the front's other caps, DDSCAPS_3DDEVICE included, so a device can be
    // bound to it. The front's 0x10004238 gives 0x1000401C.
    const DWORD backCaps =
        (ReportedCaps(request) & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER)) |
        DDSCAPS_BACKBUFFER;
    SurfaceObject* back = nullptr;
    if (const HRESULT made = MakeSurface(request, backCaps, back); made != DD_OK) {
      // Drops the only reference, so the destructor returns the front's memory and clears
      // dd.primary. If the half-made primary stayed, a second try would get
      // DDERR_PRIMARYSURFACEALREADYEXISTS.
      surface->Release();
      return made;
    }
    // The reference the back buffer was born with now belongs to the front, whose destructor
    // releases it. The caller gets one of its own through GetAttachedSurface.
    surface->backBuffer = back;
    back->frontBuffer = surface;
  }
  *lplpDDSurface = surface;
  return DD_OK;
}

HRESULT IDirectDraw7::CreateClipper(DWORD dwFlags, IDirectDrawClipper** lplpDDClipper,
                                    IUnknown* pUnkOuter) {
  NL_DDRAW_FAULT("CreateClipper");
  if (lplpDDClipper == nullptr) return DDERR_INVALIDPARAMS;
  *lplpDDClipper = nullptr;
  // The new clipper has no window yet; until SetHWnd gives it one, it does not narrow a primary's
  // screen area.
  if (dwFlags != 0 || pUnkOuter != nullptr) return DDERR_INVALIDPARAMS;
  *lplpDDClipper = new ClipperObject;
  return DD_OK;
}
