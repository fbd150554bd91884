// QN_CDisplay's frame presentation: the once-per-frame UpdateDisplay, the message pump that runs
// the window procedure and ends the process on the quit message, and the frame overlay.
#include "engine/bitmap.h"
#include "engine/display.h"
#include "engine/error.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/runtime.h"
#include "platform/win32/win32.h"

// Presents one frame: waiting messages are handled first, then the overlay is drawn into the
// bitmap, then the picture goes to the screen by a flip or a blit. A null bitmap presents the back
// buffer as it stands, but with QN_SHOWFPS set a bitmap is required, as QN_ShowFPS throws on null.
void QN_CDisplay::UpdateDisplay(QN_CBitmap* bitmap) {
  PumpMessages();

  if (engineFlags & QN_SHOWFPS) QN_ShowFPS(bitmap);

  HRESULT hr;
  if (engineFlags & QN_FULLSCREEN) {
    if (bitmap != nullptr) {
      // BltFast neither clips nor stretches, so the bitmap must fit inside the back buffer.
      hr = backBuffer->BltFast(0, 0, bitmap->surface, nullptr, DDBLTFAST_NOCOLORKEY);
      if (hr != DD_OK) {
        throw QN_Error("UpdateDisplay : Can't Blit to the Secondary Surface.\n%s",
                       QN_DDErrorName(hr));
      }
    }
    hr = primarySurface->Flip(nullptr, 0);
    if (hr != DD_OK) throw QN_Error("Can't Flip the Surface.\n%s", QN_DDErrorName(hr));
  } else if (bitmap != nullptr) {
    // clientRect is in screen coordinates and kept current by WindowProc on moves and resizes; Blt
    // stretches the whole bitmap to fill it.
    hr = primarySurface->Blt(&clientRect, bitmap->surface, nullptr, 0, nullptr);
    if (hr != DD_OK) {
      throw QN_Error("UpdateDisplay : Can't Blit to the Primary Surface.\n%s", QN_DDErrorName(hr));
    }
  } else {
    hr = primarySurface->Blt(&clientRect, backBuffer, nullptr, 0, nullptr);
    if (hr != DD_OK) throw QN_Error("Can't Blit to the Primary Surface \n%s", QN_DDErrorName(hr));
  }

  ++frameCount;
}

void QN_CDisplay::PumpMessages() {
  // Never blocks: GetMessageA only runs once PeekMessageA has seen a waiting message.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    // GetMessageA returns 0 for the quit message. Exiting here keeps UpdateDisplay from going on
    // to surfaces that Shutdown released on Escape.
    if (!GetMessageA(&msg, nullptr, 0, 0)) rt::exit(static_cast<int>(msg.wParam));
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void QN_CDisplay::QN_ShowFPS(QN_CBitmap* btm) {
  static constexpr char kOverlayText[] = "          ";

  if (btm == nullptr) throw QN_Error("QN_ShowFPS : Null Referenced QN_CBitmap *btm");

  HDC dc = nullptr;
  HRESULT hr = btm->surface->GetDC(&dc);
  if (hr != DD_OK) throw QN_Error("Unable to get the DC.\n%s", QN_DDErrorName(hr));

  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 1, 1, kOverlayText, sizeof(kOverlayText) - 1);

  // The DC must be given back before UpdateDisplay blits, because the surface stays locked while
  // it is held.
  hr = btm->surface->ReleaseDC(dc);
  if (hr != DD_OK) throw QN_Error("Can't Release the DC.\n%s", QN_DDErrorName(hr));
}
