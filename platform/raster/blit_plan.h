// The one clipping routine: every blit's rectangles are planned here. DirectDraw's Blt and
// BltFast, GDI's StretchDIBits and the glyphs of TextOutA describe what they draw as two axis
// maps (destination cells onto source cells, scaled and mirrored as asked) and let PlanBlit cut
// them to the destination's clip rectangle and the source's bounds; the engine's unscaled blits
// (engine/blit_clip.h) plan through it too, with the engine's own rules on top. The copy loops
// (pixel_loops.h) that follow assume clean input. Depends on the pixel leaf only; allocates
// nothing.
#pragma once

#include <cstdint>

#include "platform/pixels/box.h"

namespace nl::raster {

// The drawing core plans in the rectangles of the pixel leaf.
using pixels::Box;
using pixels::kCoordinateLimit;
using pixels::WithinLimits;

// One axis: destination cells [dstBegin, dstBegin + dstLength) take source cells
// [srcBegin, srcBegin + srcLength), nearest neighbour by cell centre, the source reversed when
// mirrored. Lengths are positive.
struct AxisMap {
  int dstBegin = 0, dstLength = 0;
  int srcBegin = 0, srcLength = 0;
  bool mirror = false;

  bool Identity() const { return dstLength == srcLength && !mirror; }
  int SourceAt(int dst) const;  // dst inside the destination range
};

// Steps the source cell along consecutive destination cells without a division per cell.
class AxisStepper {
 public:
  AxisStepper(const AxisMap& map, int firstDst);
  int Source() const { return source_; }
  void Next() {
    int whole = stepWhole_;
    remainder_ += stepRemainder_;
    if (remainder_ >= denominator_) {
      remainder_ -= denominator_;
      ++whole;
    }
    source_ += direction_ * whole;
  }

 private:
  std::int64_t remainder_, denominator_, stepRemainder_;
  int source_, stepWhole_, direction_;
};

// What survives clipping: destination cells [dst.left, dst.right) x [dst.top, dst.bottom), and
// the maps to find their source cells.
struct BlitPlan {
  Box dst;
  AxisMap x, y;

  bool Identity() const { return x.Identity() && y.Identity(); }
  // First source cell of the plan on each axis.
  int SourceLeft() const { return x.SourceAt(dst.left); }
  int SourceTop() const { return y.SourceAt(dst.top); }
};

// Cuts the maps to the destination cells inside dstClip whose source cells lie inside
// srcBounds. Returns false when nothing is left to draw.
bool PlanBlit(const AxisMap& x, const AxisMap& y, const Box& dstClip, const Box& srcBounds,
              BlitPlan& plan);

}  // namespace nl::raster
