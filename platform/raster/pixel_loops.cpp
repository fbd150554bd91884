// The copy loops: one template walks the plan, instantiated for each source format and kind of
// colour key; DrawPlan chooses the instantiation once per blit.
#include "platform/raster/pixel_loops.h"

#include <algorithm>
#include <cstring>

namespace nl::raster {
namespace {

constexpr std::uint32_t kColorBits = 0x00FFFFFF;

struct Xrgb32 {
  static std::uint32_t Pixel(const std::uint8_t* row, int x) {
    std::uint32_t p;
    std::memcpy(&p, row + 4 * static_cast<std::ptrdiff_t>(x), 4);
    return p;
  }
};

struct Bgrx32 {
  static std::uint32_t Pixel(const std::uint8_t* row, int x) {
    return Xrgb32::Pixel(row, x) & kColorBits;
  }
};

struct Bgr24 {
  static std::uint32_t Pixel(const std::uint8_t* row, int x) {
    const std::uint8_t* p = row + 3 * static_cast<std::ptrdiff_t>(x);
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
  }
};

struct NoKey {
  bool Skip(std::uint32_t) const { return false; }
};

struct SingleKey {
  std::uint32_t key;
  bool Skip(std::uint32_t p) const { return (p & kColorBits) == key; }
};

struct RangeKey {
  std::uint32_t low, high;
  bool Skip(std::uint32_t p) const {
    for (int shift = 0; shift < 24; shift += 8) {
      const std::uint32_t c = (p >> shift) & 0xFF;
      if (c < ((low >> shift) & 0xFF) || c > ((high >> shift) & 0xFF)) return false;
    }
    return true;
  }
};

const std::uint8_t* SourceRow(const SourceRows& src, int y) {
  return src.top + static_cast<std::intptr_t>(y) * src.pitch;
}

// A stretched or mirrored plan is drawn in bands of at most this many columns: the source column
// of each destination column is worked out once per band into a buffer on the stack. Created
// surfaces are at most 16384 pixels wide, but a windowed primary follows its window, so the loop
// takes any width without a heap buffer.
constexpr int kBandColumns = 2048;

template <class Format, class Key>
void WalkScaled(const BlitPlan& plan, const pixels::PixelView& dst, const SourceRows& src,
                Key key) {
  int columns[kBandColumns];
  AxisStepper sx(plan.x, plan.dst.left);
  for (int left = plan.dst.left; left < plan.dst.right; left += kBandColumns) {
    const int width = std::min(kBandColumns, plan.dst.right - left);
    for (int i = 0; i < width; ++i, sx.Next()) columns[i] = sx.Source();
    for (int y = plan.dst.top; y < plan.dst.bottom; ++y) {
      const std::uint8_t* in = SourceRow(src, plan.y.SourceAt(y));
      std::uint32_t* out = dst.Row(y) + left;
      for (int i = 0; i < width; ++i) {
        const std::uint32_t p = Format::Pixel(in, columns[i]);
        out[i] = key.Skip(p) ? out[i] : p;
      }
    }
  }
}

template <class Format, class Key>
void Walk(const BlitPlan& plan, const pixels::PixelView& dst, const SourceRows& src, Key key) {
  if (plan.Identity()) {
    const int width = plan.dst.Width();
    const int sx = plan.SourceLeft();
    int sy = plan.SourceTop();
    for (int y = plan.dst.top; y < plan.dst.bottom; ++y, ++sy) {
      const std::uint8_t* in = SourceRow(src, sy);
      std::uint32_t* out = dst.Row(y) + plan.dst.left;
      for (int i = 0; i < width; ++i) {
        const std::uint32_t p = Format::Pixel(in, sx + i);
        out[i] = key.Skip(p) ? out[i] : p;  // a select, not a branch: the loop vectorises
      }
    }
    return;
  }
  WalkScaled<Format>(plan, dst, src, key);
}

// Unscaled, unkeyed copies of our own pixels are whole rows.
void CopyRows(const BlitPlan& plan, const pixels::PixelView& dst, const SourceRows& src) {
  const auto bytes = static_cast<std::size_t>(plan.dst.Width()) * 4;
  const int sx = plan.SourceLeft();
  int sy = plan.SourceTop();
  for (int y = plan.dst.top; y < plan.dst.bottom; ++y, ++sy) {
    std::memcpy(dst.Row(y) + plan.dst.left,
                SourceRow(src, sy) + 4 * static_cast<std::ptrdiff_t>(sx), bytes);
  }
}

template <class Format>
void WalkKeyed(const BlitPlan& plan, const pixels::PixelView& dst, const SourceRows& src,
               const KeyTest& key) {
  if (!key.enabled) {
    Walk<Format>(plan, dst, src, NoKey{});
  } else if ((key.low & kColorBits) == (key.high & kColorBits)) {
    Walk<Format>(plan, dst, src, SingleKey{key.low & kColorBits});
  } else {
    Walk<Format>(plan, dst, src, RangeKey{key.low, key.high});
  }
}

}  // namespace

void DrawPlan(const BlitPlan& plan, const pixels::PixelView& dst, const SourceRows& src,
              const KeyTest& key) {
  switch (src.format) {
    case SourceFormat::Xrgb32:
      if (!key.enabled && plan.Identity()) {
        CopyRows(plan, dst, src);
      } else {
        WalkKeyed<Xrgb32>(plan, dst, src, key);
      }
      break;
    case SourceFormat::Bgrx32:
      WalkKeyed<Bgrx32>(plan, dst, src, key);
      break;
    case SourceFormat::Bgr24:
      WalkKeyed<Bgr24>(plan, dst, src, key);
      break;
  }
}

}  // namespace nl::raster
