// The least of Direct3D 7 that display setup asks for: the interface, its z-buffer formats and
// devices bound to a render-target surface. Nothing draws through them.
#include <array>

#include "platform/ddraw/fault_check.h"
#include "platform/ddraw/machine.h"
#include "platform/ddraw/objects.h"

using nl::ddraw::Device3DObject;
using nl::ddraw::Direct3DObject;
using nl::ddraw::Self;
using nl::ddraw::SurfaceObject;

namespace {

// Offers z-buffer formats through a callback and makes devices whose one job is to keep a
// render-target surface alive. A caller picks a format, has a z-buffer made in it by
// CreateSurface, then binds a device to a surface that carries DDSCAPS_3DDEVICE. The switch below
// is shared by the whole process and read anew for each format, so a change counts from the next
// format looked at.
bool onlyStencilFormats = false;

// The bit count covers depth and stencil together: 32 bits with 8 of stencil leave 24 for depth,
// the ones that the mask 0xFFFFFF00 selects.
DDPIXELFORMAT DepthFormat(DWORD bits, DWORD stencilBits, DWORD depthMask, DWORD stencilMask) {
  DDPIXELFORMAT f{};
  f.dwSize = sizeof(DDPIXELFORMAT);
  f.dwFlags = DDPF_ZBUFFER | (stencilBits != 0 ? DDPF_STENCILBUFFER : 0);
  f.dwRGBBitCount = bits;
  f.dwRBitMask = stencilBits;
  f.dwGBitMask = depthMask;
  f.dwBBitMask = stencilMask;
  return f;
}

// In the order offered: a stencil format comes first, so that a caller has to look.
const std::array<DDPIXELFORMAT, 4> kDepthFormats = {
    DepthFormat(32, 8, 0xFFFFFF00, 0x000000FF),
    DepthFormat(16, 0, 0x0000FFFF, 0),
    DepthFormat(16, 1, 0x0000FFFE, 0x00000001),
    DepthFormat(32, 0, 0xFFFFFFFF, 0),
};

bool IsDevice(REFCLSID id) {
  return id == IID_IDirect3DHALDevice || id == IID_IDirect3DRGBDevice ||
         id == IID_IDirect3DTnLHalDevice;
}

}  // namespace

namespace nl::ddraw {

void OfferOnlyStencilDepthFormats(bool only) {
  onlyStencilFormats = only;
}

// The device takes its own reference, so the surface stays alive after its creator lets go of it;
// the destructor gives that reference back.
Device3DObject::Device3DObject(SurfaceObject* renderTarget) : target(renderTarget) {
  target->AddRef();
}

Device3DObject::~Device3DObject() {
  target->Release();
}

}  // namespace nl::ddraw

ULONG IDirect3D7::AddRef() {
  return ++static_cast<Direct3DObject*>(this)->refs;
}

ULONG IDirect3D7::Release() {
  return nl::ddraw::DropReference(*static_cast<Direct3DObject*>(this));
}

HRESULT IDirect3D7::EnumZBufferFormats(REFCLSID riidDevice,
                                       LPD3DENUMPIXELFORMATSCALLBACK lpEnumCallback,
                                       void* lpContext) {
  NL_DDRAW_FAULT("EnumZBufferFormats");
  if (lpEnumCallback == nullptr || !IsDevice(riidDevice)) return DDERR_INVALIDPARAMS;
  for (const DDPIXELFORMAT& format : kDepthFormats) {
    // With the switch on, two of the formats get through: 32 bits with 8 of stencil, and 16 bits
    // with 1.
    if (onlyStencilFormats && !(format.dwFlags & DDPF_STENCILBUFFER)) continue;
    DDPIXELFORMAT offered = format;  // the callback may scribble on it
    // A callback that stops early has found what it wanted, so the result is still DD_OK.
    if (lpEnumCallback(&offered, lpContext) == D3DENUMRET_CANCEL) break;
  }
  return DD_OK;
}

HRESULT IDirect3D7::CreateDevice(REFCLSID rclsid, IDirectDrawSurface7* lpDDS,
                                 IDirect3DDevice7** lplpD3DDevice) {
  NL_DDRAW_FAULT("CreateDevice");
  if (lplpD3DDevice == nullptr) return DDERR_INVALIDPARAMS;
  *lplpD3DDevice = nullptr;
  if (lpDDS == nullptr || !IsDevice(rclsid)) return DDERR_INVALIDPARAMS;
  auto& target = Self(lpDDS);
  // A z-buffer may be created with DDSCAPS_3DDEVICE too, so the cap alone does not prove that the
  // surface holds colour.
  if (!(target.caps & DDSCAPS_3DDEVICE) || target.IsZBuffer()) return DDERR_INVALIDCAPS;
  *lplpD3DDevice = new Device3DObject(&target);
  return DD_OK;
}

ULONG IDirect3DDevice7::AddRef() {
  return ++static_cast<Device3DObject*>(this)->refs;
}

ULONG IDirect3DDevice7::Release() {
  return nl::ddraw::DropReference(*static_cast<Device3DObject*>(this));
}
