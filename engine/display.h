// QN_CDisplay: the program's one window and the DirectDraw objects through which every picture
// reaches the screen, with the process-wide display state that bitmaps, sprites and loaders use.
// Init opens the window and sets up full-screen (flip chain) or windowed (clipped primary and a
// back buffer) presentation, with Direct3D when the Engine flags ask for it. Escape or the
// destruction of the window runs Shutdown, which releases the DirectDraw objects and calls the
// exit hook, and posts the quit message. Every failure is thrown as QN_Error.
#pragma once

#include "platform/ddraw/ddraw.h"
#include "platform/win32/win32_types.h"

class QN_CBitmap;

// Engine flags given to Init.
constexpr DWORD QN_FULLSCREEN = 0x04;
constexpr DWORD QN_SHOWFPS = 0x08;
constexpr DWORD QN_RGBDEVICE = 0x20;
constexpr DWORD QN_HALDEVICE = 0x40;
constexpr DWORD QN_TNLHALDEVICE = 0x80;
// Any of these asks for Direct3D; the hardware ones put the z-buffer in video memory.
constexpr DWORD QN_DIRECT3D_DEVICES = QN_RGBDEVICE | QN_HALDEVICE | QN_TNLHALDEVICE;
constexpr DWORD QN_HARDWARE_DEVICES = QN_HALDEVICE | QN_TNLHALDEVICE;

class QN_CDisplay;

// Process-wide display state: one display per process. All start null.
extern IDirectDraw7* directDraw;
extern IDirectDrawSurface7* primarySurface;
extern IDirectDrawSurface7* backBuffer;
extern IDirectDrawSurface7* zBuffer;
extern IDirect3D7* direct3D;
extern IDirect3DDevice7* device3D;
extern DWORD engineFlags;
extern QN_CDisplay* displayInstance;

class QN_CDisplay {
 public:
  QN_CDisplay();
  virtual ~QN_CDisplay();

  void Init(DWORD width, DWORD height, BYTE bpp, DWORD flags, const char* szAppName, int showCmd);
  void Shutdown();

  // Frame presentation.
  void UpdateDisplay(QN_CBitmap* bitmap);
  void PumpMessages();
  void QN_ShowFPS(QN_CBitmap* btm);

  static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static HRESULT EnumZBufferCallback(DDPIXELFORMAT* lpddpf, void* lpddpfDesired);

  // The steps of Init.
  void CreateMainWindow();
  void CreateDirectDraw();
  void SetupFullScreen();
  void SetupWindowed();
  void CreateZBuffer(DDPIXELFORMAT pixelFormat);
  void CreateDevices();
  // surfaceRect = the client rectangle of hwnd in screen coordinates.
  void TakeSurfaceRect();

  DWORD width;
  DWORD height;
  BYTE bpp;
  RECT surfaceRect;
  RECT clientRect;
  const char* appName;  // not owned
  HINSTANCE hInstance;
  HWND hwnd;
  MSG msg;
  int showCmd;
  DWORD frameCount;
  DWORD startTick;
  void (*exitHook)();
};
