// A caption drawn over a picture of any size: the text in the lower part of the picture, white
// on a dark translucent band across it, at a size in proportion to the picture's height, with the
// greeting's text renderer (every script its fonts cover, right-to-left too), on one line or,
// broken between words, two.
//
// CaptionPainter draws the band of a text once and keeps it: Band() for the same text and picture
// size returns the kept band without drawing or allocating, so that a caller may ask for it every
// frame. BlendCaptionBand puts a band on a picture. The painter borrows the fonts, which must
// outlive it; one painter per thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "programs/greeting/card_layout.h"
#include "programs/greeting/font_set.h"

namespace nl::captions {

// The caption size: pixels per em for each pixel of the picture's height.
inline constexpr float kCaptionSizeOfHeight = 1.0f / 20;
// The picture a caption file is measured on (a caption that takes two lines there takes two
// lines on a picture of any size with the same aspect).
inline constexpr int kMeasureWidth = 640, kMeasureHeight = 480;

// A band: ARGB8888 with straight alpha, `width` x `height` pixels, row after row, placed at
// (x, y) of the picture it was drawn for. Empty (width 0) for no caption.
struct CaptionBand {
  std::vector<std::uint32_t> pixels;
  int x = 0, y = 0, width = 0, height = 0;
};

class CaptionPainter {
 public:
  explicit CaptionPainter(const greeting::FontSet& fonts);

  // Why `text` cannot be shown as a caption (not UTF-8, a character none of the fonts draws,
  // more than two lines at the caption size on the measure picture), or nothing.
  std::optional<std::string> Problem(std::string_view text) const;

  // The band of `text` for a `width` x `height` picture; empty for an empty text or a text that
  // cannot be shown.
  const CaptionBand& Band(std::string_view text, int width, int height);

 private:
  void Draw();

  const greeting::FontSet& fonts_;
  std::string text_;
  int width_ = 0, height_ = 0;
  CaptionBand band_;
  std::vector<std::uint32_t> coverage_;  // the text drawn white on black: its coverage
};

// Blends `band` onto an XRGB8888 picture of `width` x `height` (pitch in bytes); the parts of the
// band outside the picture are left out.
void BlendCaptionBand(const CaptionBand& band, std::uint32_t* pixels, int width, int height,
                      int pitchBytes);

// The band of `text` drawn onto the picture: painter.Band() then BlendCaptionBand().
void DrawCaptionBand(std::uint32_t* pixels, int width, int height, int pitchBytes,
                     std::string_view text, CaptionPainter& painter);

}  // namespace nl::captions
