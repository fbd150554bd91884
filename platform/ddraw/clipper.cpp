// Clippers: a window whose client area limits the blits onto the surface that holds the clipper.
#include "platform/ddraw/fault_check.h"
#include "platform/ddraw/objects.h"
#include "platform/win32/win32.h"

using nl::ddraw::Self;

namespace nl::ddraw {

bool ClipperObject::WindowArea(raster::Box& area) const {
  if (window == nullptr) return false;
  RECT client{};
  POINT origin{0, 0};
  if (!GetClientRect(window, &client) || !ClientToScreen(window, &origin)) {
    area = raster::Box{};  // the window is gone: nothing shows
    return true;
  }
  area = raster::Box{origin.x + client.left, origin.y + client.top, origin.x + client.right,
                     origin.y + client.bottom};
  return true;
}

}  // namespace nl::ddraw

ULONG IDirectDrawClipper::AddRef() {
  return ++Self(this).refs;
}

ULONG IDirectDrawClipper::Release() {
  return nl::ddraw::DropReference(Self(this));
}

HRESULT IDirectDrawClipper::SetHWnd(DWORD dwFlags, HWND hWnd) {
  NL_DDRAW_FAULT("SetHWnd");
  if (dwFlags != 0) return DDERR_INVALIDPARAMS;
  Self(this).window = hWnd;
  return DD_OK;
}
