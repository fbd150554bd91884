// GDI on DirectDraw surfaces: the three calls the system makes on a device context that
// IDirectDrawSurface7::GetDC handed out. Drawing is clipped to the surface.
#pragma once

#include "platform/win32/win32_types.h"

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // positive: bottom-up rows; negative: top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Copies a DIB (BI_RGB, 24 or 32 bits per pixel, rows padded to 4 bytes; biHeight positive for
// bottom-up rows, negative for top-down) into the device context's surface, stretching the
// source rectangle onto the destination rectangle (nearest pixel). As on Windows, the source
// rectangle of a bottom-up DIB is measured from its lower-left corner, and a negative width or
// height mirrors. Drawing is clipped to the surface and to the bitmap; the fourth byte of 32-bit
// pixels is ignored. Returns the number of source scan lines, or 0 on failure (a dead device
// context, null pointers, another format, usage or raster operation).
int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                  int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi,
                  UINT iUsage, DWORD rop);
// TRANSPARENT or OPAQUE (the default of a new device context). Returns the previous mode, or 0 on
// failure.
int SetBkMode(HDC hdc, int mode);
// Draws c characters with the built-in bitmap font (printable ASCII, 6 x 8 pixel cells, other
// bytes shown as '?'), in black, the top-left corner of the first cell at (x, y), clipped to the
// surface. The background is left as it is in TRANSPARENT mode and each cell is filled white in
// OPAQUE mode.
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c);
