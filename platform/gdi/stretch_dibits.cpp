// StretchDIBits: a device-independent bitmap (BI_RGB, 24 or 32 bits per pixel, rows padded to
// 4 bytes, bottom-up or top-down) stretched onto the device context's surface. As on Windows,
// the source rectangle of a bottom-up bitmap is measured from its lower-left corner, and a
// negative width or height mirrors.
#include <cstdint>
#include <cstdlib>

#include "platform/diag/faults.h"
#include "platform/gdi/dc_state.h"
#include "platform/raster/blit_plan.h"
#include "platform/raster/pixel_loops.h"

namespace {

using nl::raster::AxisMap;

// An extent that may be negative: [begin, begin + length) with a positive length, flipped when
// it was given backwards.
struct Extent {
  int begin;
  int length;
  bool reversed;
};

Extent Normalise(int origin, int size) {
  if (size < 0) return Extent{origin + size, -size, true};
  return Extent{origin, size, false};
}

AxisMap MapAxis(const Extent& dst, const Extent& src) {
  return AxisMap{dst.begin, dst.length, src.begin, src.length, dst.reversed != src.reversed};
}

bool SupportedHeader(const BITMAPINFOHEADER& h) {
  return h.biSize >= sizeof(BITMAPINFOHEADER) && h.biPlanes == 1 && h.biCompression == BI_RGB &&
         (h.biBitCount == 24 || h.biBitCount == 32) && h.biWidth > 0 && h.biHeight != 0 &&
         h.biHeight != INT32_MIN;
}

}  // namespace

int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                  int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi,
                  UINT iUsage, DWORD rop) {
  if (nl::diag::FaultFor("StretchDIBits").has_value()) return 0;
  HDC__* dc = nl::gdi::LiveDC(hdc);
  if (dc == nullptr || lpBits == nullptr || lpbmi == nullptr) return 0;
  const BITMAPINFOHEADER& header = lpbmi->bmiHeader;
  if (!SupportedHeader(header) || iUsage != DIB_RGB_COLORS || rop != SRCCOPY) return 0;
  if (DestWidth == 0 || DestHeight == 0 || SrcWidth == 0 || SrcHeight == 0) return 0;
  for (int v : {xDest, yDest, DestWidth, DestHeight, xSrc, ySrc, SrcWidth, SrcHeight}) {
    if (!nl::raster::WithinLimits(v)) return 0;
  }

  const int width = header.biWidth;
  const int height = std::abs(header.biHeight);
  const bool bottomUp = header.biHeight > 0;
  const std::int64_t stride = (std::int64_t{width} * header.biBitCount + 31) / 32 * 4;
  const auto* bits = static_cast<const std::uint8_t*>(lpBits);

  // Rows are walked top row first whichever way the bitmap stores them.
  nl::raster::SourceRows rows;
  rows.top = bottomUp ? bits + (height - 1) * stride : bits;
  rows.pitch = static_cast<std::intptr_t>(bottomUp ? -stride : stride);
  rows.format =
      header.biBitCount == 24 ? nl::raster::SourceFormat::Bgr24 : nl::raster::SourceFormat::Bgrx32;

  Extent srcY = Normalise(ySrc, SrcHeight);
  if (bottomUp) srcY.begin = height - (srcY.begin + srcY.length);
  const AxisMap x = MapAxis(Normalise(xDest, DestWidth), Normalise(xSrc, SrcWidth));
  const AxisMap y = MapAxis(Normalise(yDest, DestHeight), srcY);

  const nl::pixels::PixelView& target = dc->target;
  nl::raster::BlitPlan plan;
  if (nl::raster::PlanBlit(x, y, nl::raster::Box{0, 0, target.width, target.height},
                           nl::raster::Box{0, 0, width, height}, plan)) {
    nl::raster::DrawPlan(plan, target, rows, nl::raster::KeyTest{});
  }
  return std::abs(SrcHeight);
}
