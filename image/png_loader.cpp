// LoadPNG: a PNG file decoded by libpng into rows of 8-bit blue, green, red (and alpha) samples,
// then copied into a new off-screen surface one row at a time through the surface's device
// context. Decoding errors are silent: libpng jumps back to RunDecoder, which returns, and the
// caller is left as it was; libpng's warnings are silent too, as a card's player has no use for
// them. Only plain data lives in the frames that the jump crosses; the
// decoder, the rows and the file are kept in a PngDecode owned by LoadPNG, which releases them on
// every exit.
#include <csetjmp>
#include <cstdio>
#include <new>

#include <png.h>

#include "engine/display.h"
#include "engine/error.h"
#include "image/loaders.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/runtime.h"

namespace {

struct PngDecode {
  std::FILE* file;
  png_structp png;
  png_infop info;
  png_bytepp rows;  // height entries, each null until allocated
  png_uint_32 rowCount;
};

void Release(PngDecode& d) {
  if (d.png) png_destroy_read_struct(&d.png, d.info ? &d.info : nullptr, nullptr);
  if (d.rows) {
    for (png_uint_32 y = 0; y < d.rowCount; ++y) delete[] d.rows[y];
    delete[] d.rows;
  }
  if (d.file) rt::fclose(d.file);
  d = PngDecode{};
}

// libpng's warnings (a damaged ancillary chunk, a profile it does not like) go nowhere: the
// default writes them to stderr.
void IgnoreWarning(png_structp, png_const_charp) {}

// The colour-type transforms first, then blue-green-red order, 8-bit samples, one byte per
// sample for depths below 8; an interlaced picture is put together by libpng in the row buffers.
void RequestTransforms(png_structp png, int colorType, int bitDepth) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      png_set_gray_to_rgb(png);
      png_set_expand(png);
      break;
    case PNG_COLOR_TYPE_PALETTE:
      png_set_expand(png);
      png_set_strip_alpha(png);
      break;
    default:
      break;
  }
  png_set_bgr(png);
  if (bitDepth == 16) png_set_strip_16(png);
  if (bitDepth < 8) png_set_packing(png);
  png_set_interlace_handling(png);
}

// Row buffers rounded up to a multiple of 4 bytes, as a DIB scan line is. False when memory
// runs out; what was allocated stays in d for Release.
bool AllocateRows(PngDecode& d, png_uint_32 height, png_size_t rowBytes) {
  d.rows = new (std::nothrow) png_bytep[height]();
  if (!d.rows) return false;
  d.rowCount = height;
  const png_size_t bufferBytes = (rowBytes + 3) & ~static_cast<png_size_t>(3);
  for (png_uint_32 y = 0; y < height; ++y) {
    d.rows[y] = new (std::nothrow) png_byte[bufferBytes];
    if (!d.rows[y]) return false;
  }
  return true;
}

// One StretchDIBits per row, each through a one-row bottom-up DIB.
void TransferRows(IDirectDrawSurface7* surface, const PngDecode& d, png_uint_32 width,
                  png_uint_32 height, WORD bitsPerPixel) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = 1;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bitsPerPixel;
  info.bmiHeader.biCompression = BI_RGB;

  HDC dc = nullptr;
  if (surface->GetDC(&dc) < 0) return;
  const int w = static_cast<int>(width);
  for (png_uint_32 y = 0; y < height; ++y) {
    StretchDIBits(dc, 0, static_cast<int>(y), w, 1, 0, 0, w, 1, d.rows[y], &info, DIB_RGB_COLORS,
                  SRCCOPY);
  }
  surface->ReleaseDC(dc);
}

// Decode, create, transfer, finish. Returns after success and after any libpng error; throws
// the caller's errors (a failed creation of a sprite frame, the bitmap's RefreshDesc).
void RunDecoder(PngDecode& d, const char* path, const PngTarget& target) {
  if (setjmp(png_jmpbuf(d.png))) return;

  png_init_io(d.png, d.file);
  png_read_info(d.png, d.info);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colorType = 0;
  int interlaceType = 0;
  png_get_IHDR(d.png, d.info, &width, &height, &bitDepth, &colorType, &interlaceType, nullptr,
               nullptr);
  RequestTransforms(d.png, colorType, bitDepth);
  png_read_update_info(d.png, d.info);

  // 3 bytes a pixel, or 4 where the transforms left an alpha channel (grey with alpha, colour
  // with alpha, and a grey picture whose transparency chunk the expansion turned into alpha).
  const png_size_t rowBytes = png_get_rowbytes(d.png, d.info);
  const WORD bitsPerPixel = rowBytes / width >= 4 ? 32 : 24;
  if (!AllocateRows(d, height, rowBytes)) return;
  png_read_image(d.png, d.rows);

  IDirectDrawSurface7** receiver = target.beforeCreate(target.owner);
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.dwWidth = width;
  desc.dwHeight = height;
  desc.ddsCaps.dwCaps = target.caps;
  IDirectDrawSurface7* surface = nullptr;
  const HRESULT hr =
      directDraw ? directDraw->CreateSurface(&desc, &surface, nullptr) : DDERR_INVALIDOBJECT;
  if (hr < 0 || !surface) {
    if (target.throwOnCreateFailure) throw QN_Error("Unable to load %s", path);
    return;
  }
  *receiver = surface;

  TransferRows(surface, d, width, height, bitsPerPixel);
  target.afterTransfer(target.owner, width, height);

  png_read_end(d.png, d.info);
}

}  // namespace

void LoadPNG(const char* path, const PngTarget& target) {
  PngDecode d{};
  d.file = rt::fopen(path, "rb");
  if (!d.file) return;
  d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
  if (d.png) d.info = png_create_info_struct(d.png);
  if (!d.png || !d.info) {
    Release(d);
    return;
  }
  try {
    RunDecoder(d, path, target);
  } catch (...) {
    Release(d);
    throw;
  }
  Release(d);
}
