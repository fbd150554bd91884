// QN_CBitmap: creation (blank, JPEG, PNG), the descriptor, the colour key, and the two bitmap
// blits. An operation on a bitmap that holds no surface (a PNG that failed to load) fails with
// DDERR_INVALIDOBJECT in that operation's own message.
#include "engine/bitmap.h"

#include "engine/blit_clip.h"
#include "engine/display.h"
#include "engine/error.h"
#include "image/loaders.h"

namespace {

// A create operation replaces a surface the bitmap may already hold.
void ReleaseSurface(IDirectDrawSurface7*& surface) {
  if (surface) {
    surface->Release();
    // Clearing the caller's pointer keeps a later create or the destructor from releasing the same
    // reference twice.
    surface = nullptr;
  }
}

// Callback for LoadPNG, with the bitmap as owner: drops the old surface and returns the address of
// the emptied field for the new one. From this call on the old picture is gone.
IDirectDrawSurface7** PngBitmapReceiver(void* owner) {
  auto* bitmap = static_cast<QN_CBitmap*>(owner);
  ReleaseSurface(bitmap->surface);
  return &bitmap->surface;
}

// Callback that takes srcRect from the reported size, so a 640 x 480 picture gives {0, 0, 640,
// 480}, then reads the members back from the surface. RefreshDesc throws if there is none.
void PngBitmapLoaded(void* owner, DWORD width, DWORD height) {
  auto* bitmap = static_cast<QN_CBitmap*>(owner);
  bitmap->srcRect = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
  bitmap->RefreshDesc();
}

}  // namespace

QN_CBitmap::QN_CBitmap()
    : surface(nullptr), desc{}, colorKey{}, srcRect{}, width(0), height(0), pitch(0) {}

QN_CBitmap::~QN_CBitmap() {
  ReleaseSurface(surface);
}

void QN_CBitmap::CreateBlank(DWORD width, DWORD height) {
  // Released before the new surface is made, so a failed creation leaves the bitmap without its
  // old picture.
  ReleaseSurface(surface);
  desc = DDSURFACEDESC2{};
  // DirectDraw requires dwSize to be set, and reads only the fields that dwFlags marks as valid.
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.dwWidth = width;
  desc.dwHeight = height;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
  const HRESULT hr =
      directDraw ? directDraw->CreateSurface(&desc, &surface, nullptr) : DDERR_INVALIDOBJECT;
  if (hr != DD_OK) throw QN_Error("Unable to create the surface.\n%s", QN_DDErrorName(hr));
  srcRect = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
}

void QN_CBitmap::CreateSurfaceFromJPG(const char* path) {
  if (!path) throw QN_Error("CreateSurfaceFromJPG : Null Referenced String.");
  // Loads before releasing: if LoadJPG throws, the bitmap still holds its old picture.
  IDirectDrawSurface7* loaded = LoadJPG(directDraw, path);
  ReleaseSurface(surface);
  surface = loaded;
  // Has to run before srcRect is set, because it fills the width and height used there.
  RefreshDesc();
  srcRect = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
}

void QN_CBitmap::CreateSurfaceFromPNG(const char* path) {
  // Passes this as the owner, which the two callbacks cast back to QN_CBitmap, so the type given
  // here and the type cast to there must stay the same.
  const PngTarget target{DDSCAPS_OFFSCREENPLAIN, PngBitmapReceiver, PngBitmapLoaded, false, this};
  LoadPNG(path, target);
}

void QN_CBitmap::RefreshDesc() {
  desc = DDSURFACEDESC2{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH;
  const HRESULT hr = surface ? surface->GetSurfaceDesc(&desc) : DDERR_INVALIDOBJECT;
  if (hr != DD_OK) throw QN_Error("Unable to Get Surface Descriptor.\n%s", QN_DDErrorName(hr));
  // Reached only on success, so after a failure these three keep their earlier values although
  // desc has already been reset. The pitch is in bytes and can exceed the width of the visible
  // row.
  width = desc.dwWidth;
  height = desc.dwHeight;
  pitch = desc.lPitch;
}

void QN_CBitmap::SetColorKey(DWORD flags) {
  // Sends the key stored in colorKey, which starts as zero; callers set that field first.
  const HRESULT hr = surface ? surface->SetColorKey(flags, &colorKey) : DDERR_INVALIDOBJECT;
  if (hr != DD_OK) throw QN_Error("SetColorKey : Unable To Set Color Key\n%s", QN_DDErrorName(hr));
}

void QN_CBitmap::Blt(QN_CBitmap* btmSrc, DWORD flags, DDBLTFX* fx) {
  if (!btmSrc) throw QN_Error("Blt : btmSrc is NULL referenced");
  // Stretches the source's whole srcRect over this bitmap's whole srcRect: a 320 x 240 source on a
  // 640 x 480 bitmap is drawn at twice its size.
  const HRESULT hr = surface && btmSrc->surface
                         ? surface->Blt(&srcRect, btmSrc->surface, &btmSrc->srcRect, flags, fx)
                         : DDERR_INVALIDOBJECT;
  if (hr != DD_OK) throw QN_Error("Blt : Can't Blit.\n%s", QN_DDErrorName(hr));
}

void QN_CBitmap::BltFast(LONG x, LONG y, QN_CBitmap* btmSrc, DWORD flags) {
  if (!btmSrc) throw QN_Error("BtlFast : btmSrc is NULL referenced");
  // The result is dropped, so a draw that falls wholly outside passes silently.
  QN_BltFastClipped(surface, srcRect, x, y, btmSrc->surface, btmSrc->srcRect, flags);
}
