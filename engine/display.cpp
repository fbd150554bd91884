// QN_CDisplay: the process-wide display state, construction, Init (the order of the set-up
// steps and the Direct3D part) and Shutdown.
#include "engine/display.h"

#include "engine/error.h"
#include "platform/win32/win32.h"

// Holds the process-wide DirectDraw and Direct3D pointers and drives their life from set-up to
// release. Init stores its arguments, then creates the window, the DirectDraw object, the surfaces
// and, if a device flag is set, the z-buffer and devices, each step using what the earlier ones
// left in these globals. Shutdown gives back the surfaces and interfaces it finds and then calls
// the exit hook.
IDirectDraw7* directDraw = nullptr;
IDirectDrawSurface7* primarySurface = nullptr;
IDirectDrawSurface7* backBuffer = nullptr;
IDirectDrawSurface7* zBuffer = nullptr;
IDirect3D7* direct3D = nullptr;
IDirect3DDevice7* device3D = nullptr;
DWORD engineFlags = 0;
QN_CDisplay* displayInstance = nullptr;

QN_CDisplay::QN_CDisplay()
    : width(0),
      height(0),
      bpp(0),
      surfaceRect{},
      clientRect{},
      appName(nullptr),
      hInstance(nullptr),
      hwnd(nullptr),
      msg{},
      showCmd(0),
      frameCount(0),
      startTick(0),
      exitHook(nullptr) {
  // WindowProc is static and reaches the display only through this pointer, so it must be set
  // before Init creates the window and messages start to arrive.
  displayInstance = this;
}

QN_CDisplay::~QN_CDisplay() {
  Shutdown();
}

void QN_CDisplay::Init(DWORD width, DWORD height, BYTE bpp, DWORD flags, const char* szAppName,
                       int showCmd) {
  if (szAppName == nullptr) throw QN_Error("Init : Null Referenced String szAppName");

  this->width = width;
  this->height = height;
  this->bpp = bpp;
  appName = szAppName;
  this->showCmd = showCmd;
  // Stored before the first step because CreateMainWindow and the later steps read the global, not
  // the parameter.
  engineFlags = flags;

  CreateMainWindow();
  CreateDirectDraw();
  if (engineFlags & QN_FULLSCREEN) {
    SetupFullScreen();
  } else {
    SetupWindowed();
  }

  if (engineFlags & QN_DIRECT3D_DEVICES) {
    HRESULT hr = directDraw->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&direct3D));
    if (hr != DD_OK) throw QN_Error("Can't Query the Direct3D Interface.\n%s", QN_DDErrorName(hr));

    // Each enumeration that finds a plain z-buffer format overwrites the record: the last wins.
    DDPIXELFORMAT pixelFormat{};
    if (engineFlags & QN_HALDEVICE) {
      direct3D->EnumZBufferFormats(IID_IDirect3DHALDevice, EnumZBufferCallback, &pixelFormat);
    }
    if (engineFlags & QN_RGBDEVICE) {
      direct3D->EnumZBufferFormats(IID_IDirect3DRGBDevice, EnumZBufferCallback, &pixelFormat);
    }
    if (engineFlags & QN_TNLHALDEVICE) {
      direct3D->EnumZBufferFormats(IID_IDirect3DTnLHalDevice, EnumZBufferCallback, &pixelFormat);
    }
    CreateZBuffer(pixelFormat);

    // The z-buffer has to hang on the back buffer before CreateDevices, since each device takes
    // the back buffer as its render target.
    hr = backBuffer->AddAttachedSurface(zBuffer);
    if (hr != DD_OK) throw QN_Error("Unable To Attach the ZBuffer.\n%s", QN_DDErrorName(hr));

    CreateDevices();
  }

  ShowWindow(hwnd, showCmd);
  SetFocus(hwnd);
}

void QN_CDisplay::Shutdown() {
  if (direct3D != nullptr) {
    direct3D->Release();
    direct3D = nullptr;
  }
  if (device3D != nullptr) {
    device3D->Release();
    device3D = nullptr;
  }
  if (directDraw != nullptr) {
    // Pointers are nulled once released, so a second call, such as the destructor's after Escape,
    // skips them.
    if (primarySurface != nullptr) {
      if (backBuffer != nullptr) {
        backBuffer->Release();
        backBuffer = nullptr;
      }
      primarySurface->Release();
      primarySurface = nullptr;
    }
    directDraw->Release();
    directDraw = nullptr;
  }
  if (exitHook != nullptr) exitHook();
}
