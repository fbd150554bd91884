// SetBkMode and TextOutA: text in the built-in font, black on the surface; OPAQUE fills each
// character cell with white first, TRANSPARENT leaves what is under the text.
#include "platform/diag/faults.h"
#include "platform/gdi/dc_state.h"
#include "platform/pixels/font.h"
#include "platform/raster/blit_plan.h"

namespace {

using nl::raster::AxisMap;
using nl::raster::BlitPlan;
using nl::raster::Box;

// One character cell at (x, y), clipped to the device context's surface.
void DrawCell(const HDC__& dc, int x, int y, unsigned char c) {
  const AxisMap mapX{x, nl::pixels::kCellWidth, 0, nl::pixels::kCellWidth, false};
  const AxisMap mapY{y, nl::pixels::kCellHeight, 0, nl::pixels::kCellHeight, false};
  const nl::pixels::PixelView& target = dc.target;
  BlitPlan plan;
  if (!nl::raster::PlanBlit(mapX, mapY, Box{0, 0, target.width, target.height},
                            Box{0, 0, nl::pixels::kCellWidth, nl::pixels::kCellHeight}, plan)) {
    return;
  }
  const std::uint8_t* glyph = nl::pixels::GlyphRows(c);
  const bool opaque = dc.backgroundMode == OPAQUE;
  const int left = plan.SourceLeft();
  int gy = plan.SourceTop();
  for (int row = plan.dst.top; row < plan.dst.bottom; ++row, ++gy) {
    std::uint32_t* out = target.Row(row) + plan.dst.left;
    for (int i = 0; i < plan.dst.Width(); ++i) {
      if (nl::pixels::GlyphBit(glyph, left + i, gy)) {
        out[i] = dc.textColor;
      } else if (opaque) {
        out[i] = dc.backgroundColor;
      }
    }
  }
}

}  // namespace

int SetBkMode(HDC hdc, int mode) {
  if (nl::diag::FaultFor("SetBkMode").has_value()) return 0;
  HDC__* dc = nl::gdi::LiveDC(hdc);
  if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int previous = dc->backgroundMode;
  dc->backgroundMode = mode;
  return previous;
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
  if (nl::diag::FaultFor("TextOutA").has_value()) return FALSE;
  const HDC__* dc = nl::gdi::LiveDC(hdc);
  if (dc == nullptr || c < 0 || (lpString == nullptr && c > 0)) return FALSE;
  // Cells wholly off the surface are skipped before their coordinates are worked out in int.
  const long long top = y;
  if (top >= dc->target.height || top + nl::pixels::kCellHeight <= 0) return TRUE;
  for (int i = 0; i < c; ++i) {
    const long long left = x + static_cast<long long>(i) * nl::pixels::kCellWidth;
    if (left >= dc->target.width) break;
    if (left + nl::pixels::kCellWidth <= 0) continue;
    DrawCell(*dc, static_cast<int>(left), y, static_cast<unsigned char>(lpString[i]));
  }
  return TRUE;
}
