// The state behind the DirectDraw and Direct3D interfaces. Each interface class is the public
// face of one object here; the platform creates them, and Release destroys them when the last
// reference goes. Links between objects that do not hold a reference (a back buffer's front, a
// primary's DirectDraw object) are cleared by whichever side dies first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/surface_pixels.h"
#include "platform/diag/faults.h"
#include "platform/raster/blit_plan.h"

namespace nl::ddraw {

class SurfaceObject;

// Drops the caller's reference; the last one deletes the object. Returns the references left.
// An injected "Release" fault keeps the reference (Release cannot report a failure).
template <class Object>
ULONG DropReference(Object& object) {
  if (nl::diag::FaultFor("Release")) return object.refs;
  const ULONG left = --object.refs;
  if (left == 0) delete &object;
  return left;
}

// Reported in GetSurfaceDesc for surfaces in video memory.
constexpr DWORD kCapsLocalVideoMemory = 0x10000000;

class DirectDrawObject final : public IDirectDraw7 {
 public:
  ~DirectDrawObject();

  ULONG refs = 1;
  bool cooperativeLevelSet = false;
  DWORD cooperativeFlags = 0;
  HWND window = nullptr;
  bool modeSet = false;
  int modeWidth = 0, modeHeight = 0;
  SurfaceObject* primary = nullptr;  // not held; cleared by the primary when it dies

  bool Exclusive() const { return (cooperativeFlags & DDSCL_EXCLUSIVE) != 0; }
};

class ClipperObject final : public IDirectDrawClipper {
 public:
  ULONG refs = 1;
  HWND window = nullptr;

  // The area a blit may draw in, in screen coordinates, when the clipper follows a window: its
  // client area. Returns false when the clipper has no window.
  bool WindowArea(raster::Box& area) const;
};

class SurfaceObject final : public IDirectDrawSurface7 {
 public:
  SurfaceObject(int width, int height, DWORD caps, std::size_t videoBytes);
  ~SurfaceObject();

  // The pixels that drawing reaches. A windowed primary keeps only the part of the screen that
  // its clipper's window shows (ScreenArea), resized when that area changes size.
  PixelView Pixels();
  raster::Box Bounds() const { return raster::Box{0, 0, storeWidth, storeHeight}; }
  // The screen rectangle held by a primary surface's pixels (full screen: the whole surface).
  raster::Box ScreenArea() const;
  void FollowWindow();
  bool IsPrimary() const { return (caps & DDSCAPS_PRIMARYSURFACE) != 0; }
  bool IsZBuffer() const { return (caps & DDSCAPS_ZBUFFER) != 0; }
  void Present();

  ULONG refs = 1;
  int id;
  int width, height;  // as reported; a windowed primary reports the screen size
  DWORD caps;
  std::size_t videoBytes;  // taken from the video-memory budget, 0 for the heap
  bool windowed = false;   // a primary surface under DDSCL_NORMAL
  DDPIXELFORMAT depthFormat{};

  std::vector<std::uint32_t> store;
  int storeWidth, storeHeight;

  bool hasColorKey = false;
  DDCOLORKEY colorKey{};

  ClipperObject* clipper = nullptr;      // held
  SurfaceObject* backBuffer = nullptr;   // held: the flip chain's back buffer
  SurfaceObject* frontBuffer = nullptr;  // not held: the primary of this back buffer's chain
  std::vector<SurfaceObject*> attached;  // held: attached z-buffers
  DirectDrawObject* owner = nullptr;     // not held: set on the primary only

  HDC dc = nullptr;  // made at the first GetDC, deleted with the surface
  bool dcOut = false;
  std::vector<std::uint32_t> scratch;  // a blit's source copy when it overlaps its destination
};

class Direct3DObject final : public IDirect3D7 {
 public:
  ULONG refs = 1;
};

class Device3DObject final : public IDirect3DDevice7 {
 public:
  explicit Device3DObject(SurfaceObject* target);
  ~Device3DObject();
  ULONG refs = 1;
  SurfaceObject* target;  // held
};

inline SurfaceObject& Self(IDirectDrawSurface7* s) {
  return *static_cast<SurfaceObject*>(s);
}
inline DirectDrawObject& Self(IDirectDraw7* d) {
  return *static_cast<DirectDrawObject*>(d);
}
inline ClipperObject& Self(IDirectDrawClipper* c) {
  return *static_cast<ClipperObject*>(c);
}

// Screen size of the desktop; what a primary covers when no display mode was set.
void DesktopSize(int& width, int& height);

// The budget of video memory shared by all DirectDraw objects of the process.
bool ReserveVideoMemory(std::size_t bytes);
void FreeVideoMemory(std::size_t bytes);

}  // namespace nl::ddraw
