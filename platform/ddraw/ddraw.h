// A software DirectDraw 7: the objects and operations the system calls, on surfaces of 32-bit
// XRGB8888 pixels in memory we own.
//
// Contract:
// - Results: DD_OK (0) on success, a DDERR_ code otherwise (ddraw_results.h). Wrong arguments
//   (a dwSize other than the record's size, null pointers, caps that do not fit, a display mode
//   before a cooperative level) get DirectDraw's own codes; nothing crashes on them.
// - Reference counts: every object that a call creates or hands out holds one reference for the
//   caller, given back with Release; an object lives while it is referenced. SetClipper and
//   AddAttachedSurface keep their own reference. GetAttachedSurface adds one to the surface it
//   hands out.
// - Memory: surfaces asking for DDSCAPS_VIDEOMEMORY come out of a fixed video-memory budget
//   (beyond it DDERR_OUTOFVIDEOMEMORY); DDSCAPS_SYSTEMMEMORY and unqualified off-screen surfaces
//   use the heap. New surfaces are black.
// - Primary surfaces: under DDSCL_EXCLUSIVE the primary has the display mode's size (the
//   desktop's without a mode). Under DDSCL_NORMAL it stands for the whole desktop; with a clipper
//   that follows a window, blits onto it take screen coordinates, are cut to the window's client
//   area, and its pixels are that client area.
// - Presenting: Flip of the primary flip chain, or any blit onto a primary surface, shows the
//   picture (the display mode's, or the client area's) through the host and returns at the next
//   vertical blank. Flip never answers DDERR_WASSTILLDRAWING.
// - Colour keys compare the 24 colour bits; a keyed blit from a surface without a key copies
//   every pixel. While a surface's device context is out, blits and flips that involve it answer
//   DDERR_SURFACEBUSY.
// - Every operation named in platform/diag/faults.h can be made to fail through fault injection;
//   a failed Release keeps its reference.
#pragma once

#include "platform/ddraw/ddraw_types.h"

class IDirectDraw7;
class IDirectDrawSurface7;
class IDirectDrawClipper;
class IDirect3D7;
class IDirect3DDevice7;
struct IUnknown;

HRESULT DirectDrawCreateEx(GUID* lpGuid, void** lplpDD, REFIID iid, IUnknown* pUnkOuter);

class IDirectDraw7 {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppvObj);
  ULONG AddRef();
  ULONG Release();
  HRESULT SetCooperativeLevel(HWND hWnd, DWORD dwFlags);
  HRESULT SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBPP, DWORD dwRefreshRate,
                         DWORD dwFlags);
  HRESULT CreateSurface(DDSURFACEDESC2* lpDDSurfaceDesc2, IDirectDrawSurface7** lplpDDSurface,
                        IUnknown* pUnkOuter);
  HRESULT CreateClipper(DWORD dwFlags, IDirectDrawClipper** lplpDDClipper, IUnknown* pUnkOuter);

 protected:
  // Made and destroyed only by the platform (reference counting).
  IDirectDraw7() = default;
  ~IDirectDraw7() = default;
};

class IDirectDrawSurface7 {
 public:
  ULONG AddRef();
  ULONG Release();
  HRESULT GetAttachedSurface(DDSCAPS2* lpDDSCaps, IDirectDrawSurface7** lplpDDAttachedSurface);
  HRESULT AddAttachedSurface(IDirectDrawSurface7* lpDDSAttachedSurface);
  HRESULT SetClipper(IDirectDrawClipper* lpDDClipper);
  HRESULT Flip(IDirectDrawSurface7* lpDDSurfaceTargetOverride, DWORD dwFlags);
  HRESULT Blt(RECT* lpDestRect, IDirectDrawSurface7* lpDDSrcSurface, RECT* lpSrcRect, DWORD dwFlags,
              DDBLTFX* lpDDBltFx);
  HRESULT BltFast(DWORD dwX, DWORD dwY, IDirectDrawSurface7* lpDDSrcSurface, RECT* lpSrcRect,
                  DWORD dwTrans);
  HRESULT SetColorKey(DWORD dwFlags, DDCOLORKEY* lpDDColorKey);
  HRESULT GetSurfaceDesc(DDSURFACEDESC2* lpDDSurfaceDesc);
  HRESULT GetDC(HDC* lphDC);
  HRESULT ReleaseDC(HDC hDC);

 protected:
  // Made and destroyed only by the platform (reference counting).
  IDirectDrawSurface7() = default;
  ~IDirectDrawSurface7() = default;
};

class IDirectDrawClipper {
 public:
  ULONG AddRef();
  ULONG Release();
  HRESULT SetHWnd(DWORD dwFlags, HWND hWnd);

 protected:
  // Made and destroyed only by the platform (reference counting).
  IDirectDrawClipper() = default;
  ~IDirectDrawClipper() = default;
};

class IDirect3D7 {
 public:
  ULONG AddRef();
  ULONG Release();
  HRESULT EnumZBufferFormats(REFCLSID riidDevice, LPD3DENUMPIXELFORMATSCALLBACK lpEnumCallback,
                             void* lpContext);
  HRESULT CreateDevice(REFCLSID rclsid, IDirectDrawSurface7* lpDDS,
                       IDirect3DDevice7** lplpD3DDevice);

 protected:
  // Made and destroyed only by the platform (reference counting).
  IDirect3D7() = default;
  ~IDirect3D7() = default;
};

class IDirect3DDevice7 {
 public:
  ULONG AddRef();
  ULONG Release();

 protected:
  // Made and destroyed only by the platform (reference counting).
  IDirect3DDevice7() = default;
  ~IDirect3DDevice7() = default;
};
