// QN_CBitmap: one off-screen DirectDraw surface with its descriptor, its source colour key and
// srcRect, the whole-picture rectangle {0, 0, w, h}. Created blank or from a JPEG or PNG file;
// draws other bitmaps (Blt, stretched), bitmaps at a position (BltFast) and sprites
// (BltFastSprite), both clipped in software to this bitmap by one routine. Failures are thrown as
// QN_Error; a PNG that cannot be loaded leaves the bitmap without a surface, silently.
#pragma once

#include "platform/ddraw/ddraw.h"

class QN_CSprite;

class QN_CBitmap {
 public:
  QN_CBitmap();
  virtual ~QN_CBitmap();

  void CreateBlank(DWORD width, DWORD height);
  void CreateSurfaceFromJPG(const char* path);
  void CreateSurfaceFromPNG(const char* path);
  void RefreshDesc();
  void SetColorKey(DWORD flags);
  void Blt(QN_CBitmap* btmSrc, DWORD flags, DDBLTFX* fx);
  void BltFast(LONG x, LONG y, QN_CBitmap* btmSrc, DWORD flags);
  void BltFastSprite(LONG x, LONG y, QN_CSprite* sprite, DWORD flags);

  IDirectDrawSurface7* surface;
  DDSURFACEDESC2 desc;
  DDCOLORKEY colorKey;
  RECT srcRect;
  DWORD width;
  DWORD height;
  LONG pitch;
};
