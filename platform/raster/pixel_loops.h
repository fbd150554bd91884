// The copy loops behind every blit, picked once per blit: plain or colour-keyed, unscaled or
// stretched/mirrored, from our own surfaces or from a DIB's rows. Callers clip first (PlanBlit);
// the loops read and write only the cells the plan names and allocate nothing.
#pragma once

#include <cstdint>

#include "platform/pixels/pixel_view.h"
#include "platform/raster/blit_plan.h"

namespace nl::raster {

enum class SourceFormat { Xrgb32, Bgr24, Bgrx32 };

// Rows of a source picture, top row first; the pitch is negative for bottom-up pictures.
struct SourceRows {
  const std::uint8_t* top = nullptr;
  std::intptr_t pitch = 0;  // bytes
  SourceFormat format = SourceFormat::Xrgb32;
};

// A source colour key: pixels whose 24 colour bits match are skipped. One colour when low equals
// high; otherwise each of red, green and blue must lie between those of low and high.
struct KeyTest {
  bool enabled = false;
  std::uint32_t low = 0;
  std::uint32_t high = 0;
};

void DrawPlan(const BlitPlan& plan, const pixels::PixelView& dst, const SourceRows& src,
              const KeyTest& key);

}  // namespace nl::raster
