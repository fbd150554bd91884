// QN_CDisplay's Direct3D set-up: choosing the z-buffer format, the z-buffer and the devices.
#include "engine/display.h"

#include "engine/error.h"

HRESULT QN_CDisplay::EnumZBufferCallback(DDPIXELFORMAT* lpddpf, void* lpddpfDesired) {
  if (lpddpf == nullptr) {
    throw QN_Error("EnumZBufferCallback : Null Referenced DDPIXELFORMAT *lpddpf");
  }
  if (lpddpfDesired == nullptr) {
    throw QN_Error("EnumZBufferCallback : Null Referenced VOID *lpddpfDesired");
  }
  // Only a plain z-buffer counts; a format with a stencil part (or any other flag) does not.
  if (lpddpf->dwFlags == DDPF_ZBUFFER) {
    *static_cast<DDPIXELFORMAT*>(lpddpfDesired) = *lpddpf;
    return D3DENUMRET_CANCEL;
  }
  return D3DENUMRET_OK;
}

void QN_CDisplay::CreateZBuffer(DDPIXELFORMAT pixelFormat) {
  TakeSurfaceRect();

  // The record starts zeroed, so this is the case when no enumeration found a format. Thrown as
  // a QN_Error so that the program entry's handler shows it like every other failure.
  if (pixelFormat.dwSize != sizeof(DDPIXELFORMAT)) throw QN_Error("Invalid Pixel Format Structure");

  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
  desc.dwWidth = static_cast<DWORD>(surfaceRect.right - surfaceRect.left);
  desc.dwHeight = static_cast<DWORD>(surfaceRect.bottom - surfaceRect.top);
  desc.ddpfPixelFormat = pixelFormat;
  desc.ddsCaps.dwCaps = (engineFlags & QN_HARDWARE_DEVICES)
                            ? (DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY)
                            : (DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY);
  HRESULT hr = directDraw->CreateSurface(&desc, &zBuffer, nullptr);
  if (hr != DD_OK) throw QN_Error("Unable To Create The ZBuffer.\n%s", QN_DDErrorName(hr));
}

namespace {
// Creates one device on the back buffer into device3D. With several device bits the last one
// created is held; the one it replaces is given back rather than lost.
HRESULT CreateDevice(REFCLSID deviceId) {
  IDirect3DDevice7* device = nullptr;
  HRESULT hr = direct3D->CreateDevice(deviceId, backBuffer, &device);
  if (hr != DD_OK) return hr;
  if (device3D != nullptr) device3D->Release();
  device3D = device;
  return DD_OK;
}
}  // namespace

void QN_CDisplay::CreateDevices() {
  HRESULT hr;
  if (engineFlags & QN_HALDEVICE) {
    hr = CreateDevice(IID_IDirect3DHALDevice);
    if (hr != DD_OK) throw QN_Error("Unable to create the HAL Device.\n%s", QN_DDErrorName(hr));
  }
  if (engineFlags & QN_TNLHALDEVICE) {
    hr = CreateDevice(IID_IDirect3DTnLHalDevice);
    if (hr != DD_OK) {
      throw QN_Error("Unable to create the TNL HAL Device.\n%s", QN_DDErrorName(hr));
    }
  }
  if (engineFlags & QN_RGBDEVICE) {
    hr = CreateDevice(IID_IDirect3DRGBDevice);
    if (hr != DD_OK) throw QN_Error("Unable to create the RGB Device.\n%s", QN_DDErrorName(hr));
  }
}
