// QN_CDisplay's DirectDraw set-up: the DirectDraw object with its cooperative level, and the
// primary surface and back buffer of full-screen (flip chain) or windowed (clipped) display.
#include "engine/display.h"

#include "engine/error.h"
#include "platform/win32/win32.h"

// Creates the DirectDraw object and builds the surfaces that frames pass through. Full-screen mode
// switches the display mode and takes the back buffer from the primary's flip chain; windowed mode
// makes a separate back buffer the size of the client area and clips the primary to the window.
// CreateDirectDraw must run first, with hwnd already valid, and a failing DirectDraw call whose
// result is checked throws QN_Error.
void QN_CDisplay::CreateDirectDraw() {
  HRESULT hr =
      DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&directDraw), IID_IDirectDraw7, nullptr);
  if (hr != DD_OK) throw QN_Error("Unable To Create the DDraw Object\n%s", QN_DDErrorName(hr));

  // SetDisplayMode and the flip chain in SetupFullScreen depend on the exclusive level chosen
  // here.
  DWORD level = (engineFlags & QN_FULLSCREEN)
                    ? (DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE)
                    : DDSCL_NORMAL;
  if (engineFlags & QN_DIRECT3D_DEVICES) level |= DDSCL_FPUSETUP;
  hr = directDraw->SetCooperativeLevel(hwnd, level);
  if (hr != DD_OK) {
    throw QN_Error("Unable to Set The Correct Cooperative Level\n%s", QN_DDErrorName(hr));
  }
}

void QN_CDisplay::SetupFullScreen() {
  HRESULT hr = directDraw->SetDisplayMode(width, height, bpp, 0, 0);
  if (hr != DD_OK) throw QN_Error("Unable To Set the Display Mode.\n%s", QN_DDErrorName(hr));

  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.dwBackBufferCount = 1;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  if (engineFlags & QN_DIRECT3D_DEVICES) desc.ddsCaps.dwCaps |= DDSCAPS_3DDEVICE;
  hr = directDraw->CreateSurface(&desc, &primarySurface, nullptr);
  if (hr != DD_OK) {
    throw QN_Error("Unable To Create The Primary Surface.\n%s", QN_DDErrorName(hr));
  }

  // The back buffer was created together with the primary, so it is fetched, not created. The
  // fetch adds a reference, which Shutdown releases separately.
  DDSCAPS2 caps{};
  caps.dwCaps = DDSCAPS_BACKBUFFER;
  hr = primarySurface->GetAttachedSurface(&caps, &backBuffer);
  if (hr != DD_OK) throw QN_Error("Unable To Get The BackBuffer.\n%s", QN_DDErrorName(hr));

  ShowCursor(FALSE);
}

void QN_CDisplay::SetupWindowed() {
  // Must come first: the back buffer below gets its size from surfaceRect, the real client area,
  // not from the width and height passed to Init.
  TakeSurfaceRect();

  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  HRESULT hr = directDraw->CreateSurface(&desc, &primarySurface, nullptr);
  if (hr != DD_OK) {
    throw QN_Error("Unable To Create The Primary Surface.\n%s", QN_DDErrorName(hr));
  }

  IDirectDrawClipper* clipper = nullptr;
  hr = directDraw->CreateClipper(0, &clipper, nullptr);
  if (hr != DD_OK) throw QN_Error("Unable To Create the Clipper.\n%s", QN_DDErrorName(hr));
  // The primary surface keeps its own reference to the clipper.
  clipper->SetHWnd(0, hwnd);
  primarySurface->SetClipper(clipper);
  clipper->Release();

  // Cleared so that no flag or capability of the primary carries over into the back buffer's
  // description.
  desc = DDSURFACEDESC2{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.dwWidth = static_cast<DWORD>(surfaceRect.right - surfaceRect.left);
  desc.dwHeight = static_cast<DWORD>(surfaceRect.bottom - surfaceRect.top);
  desc.ddsCaps.dwCaps = DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY;
  hr = directDraw->CreateSurface(&desc, &backBuffer, nullptr);
  if (hr != DD_OK) throw QN_Error("Unable To Create The BackBuffer.\n%s", QN_DDErrorName(hr));
}

// GetClientRect gives a rectangle starting at 0, 0; both corners are then moved to screen
// coordinates. A 640 x 480 client area at 100, 50 becomes {100, 50, 740, 530}, and right minus
// left still gives 640. The result is a snapshot that does not follow later moves.
void QN_CDisplay::TakeSurfaceRect() {
  GetClientRect(hwnd, &surfaceRect);
  POINT topLeft{surfaceRect.left, surfaceRect.top};
  POINT bottomRight{surfaceRect.right, surfaceRect.bottom};
  ClientToScreen(hwnd, &topLeft);
  ClientToScreen(hwnd, &bottomRight);
  surfaceRect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}
