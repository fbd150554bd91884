// Layout and drawing of the host's own error box; glyphs from the drawing core's built-in font
// (platform/pixels/font.h), each pixel drawn as a kErrorBoxFontScale square.
#include "platform/host/sdl/error_box_picture.h"

#include <algorithm>

#include "platform/pixels/font.h"
#include "platform/pixels/pixel_view.h"

namespace nl::host {
namespace {

// Turns a caption and a text into pixels in two steps. LayOutErrorBox works out how many
// characters fit across the box, has WrapText break the text to that count and fixes the
// rectangles; DrawErrorBox then paints them back to front. Only the layout passes between the two,
// so it must be made for the frame size that is drawn into. Pixels are written through Fill, which
// cuts to the frame, so a box larger than its frame shows just the part inside.
constexpr int kCharWidth = pixels::kCellWidth * kErrorBoxFontScale;
constexpr int kCharHeight = pixels::kCellHeight * kErrorBoxFontScale;
constexpr int kLineHeight = kCharHeight + 4;
constexpr int kPadding = 16;
constexpr int kMargin = 20;  // between the box and the frame's edges
constexpr int kMaxBoxWidth = 560;
constexpr int kCaptionHeight = kCharHeight + 12;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = kCharHeight + 14;
constexpr std::uint32_t kEdge = 0x404040;
constexpr std::uint32_t kCaptionInk = 0xFFFFFF;

// The box of `width` x `height` pixels whose top-left pixel is (x, y).
pixels::Box BoxAt(int x, int y, int width, int height) {
  return {x, y, x + width, y + height};
}

// Fills the part of `rect` inside the frame.
void Fill(const pixels::PixelView& frame, const pixels::Box& rect, std::uint32_t colour) {
  const pixels::Box inside = pixels::Box::Intersect(rect, {0, 0, frame.width, frame.height});
  if (inside.Empty()) return;
  for (int y = inside.top; y < inside.bottom; ++y) {
    std::fill_n(frame.Row(y) + inside.left, inside.Width(), colour);
  }
}

void FillWithEdge(const pixels::PixelView& frame, const pixels::Box& rect, std::uint32_t colour) {
  Fill(frame, rect, kEdge);
  Fill(frame, {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, colour);
}

void DrawText(const pixels::PixelView& frame, std::string_view text, int x, int y,
              std::uint32_t colour) {
  // Unsigned, so that bytes from 0x80 up do not turn negative. Each byte takes one cell, so a
  // character of several bytes takes several.
  for (unsigned char c : text) {
    const std::uint8_t* rows = pixels::GlyphRows(c);
    for (int gy = 0; gy < pixels::kCellHeight; ++gy) {
      for (int gx = 0; gx < pixels::kGlyphWidth; ++gx) {
        if (!pixels::GlyphBit(rows, gx, gy)) continue;
        Fill(frame,
             BoxAt(x + gx * kErrorBoxFontScale, y + gy * kErrorBoxFontScale, kErrorBoxFontScale,
                   kErrorBoxFontScale),
             colour);
      }
    }
    x += kCharWidth;
  }
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, int columns) {
  std::vector<std::string> lines;
  columns = std::max(columns, 1);
  std::size_t start = 0;
  // With <= an empty text still gives one empty line, and "a\n" gives "a" and an empty line: after
  // the newline start equals the size, and one more round runs.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(start, end - start);
    std::string line;
    std::size_t at = 0;
    while (at < paragraph.size()) {
      std::size_t wordEnd = paragraph.find(' ', at);
      if (wordEnd == std::string_view::npos) wordEnd = paragraph.size();
      std::string_view word = paragraph.substr(at, wordEnd - at);
      at = wordEnd + 1;
      std::size_t needed = line.size() + (line.empty() ? 0 : 1) + word.size();
      if (!line.empty() && needed > static_cast<std::size_t>(columns)) {
        lines.push_back(std::move(line));
        // A moved-from string has no promised contents, so it is emptied before the word is added.
        line.clear();
      }
      if (!line.empty()) line += ' ';
      line += word;
      // Cuts a word that is too long even for a line of its own: with 5 columns, "ab cdefghij"
      // gives "ab", "cdefg" and "hij". The rest stays in line, so the next word can join it.
      while (line.size() > static_cast<std::size_t>(columns)) {
        lines.push_back(line.substr(0, columns));
        line.erase(0, columns);
      }
    }
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

ErrorBoxLayout LayOutErrorBox(std::string_view caption, std::string_view text, int frameWidth,
                              int frameHeight) {
  ErrorBoxLayout layout;
  // A 640-pixel frame leaves 600 and is held to 560, with 528 for text; a 400-pixel frame gives
  // 360. The lower bound of 128 keeps room for the button and its padding, even when the frame is
  // narrower.
  int width = std::clamp(frameWidth - 2 * kMargin, kButtonWidth + 2 * kPadding, kMaxBoxWidth);
  int columns = (width - 2 * kPadding) / kCharWidth;
  layout.caption = std::string(caption.substr(0, columns));
  layout.lines = WrapText(text, columns);
  // The three paddings lie above the text, between text and button, and below the button.
  int fixedHeight = kCaptionHeight + 3 * kPadding + kButtonHeight;
  // At least one line is kept even when the frame has no room for it. The box may then be taller
  // than the frame, and holding its top at 0 below keeps the caption in sight.
  int roomForLines = std::max(1, (frameHeight - 2 * kMargin - fixedHeight) / kLineHeight);
  if (static_cast<int>(layout.lines.size()) > roomForLines) layout.lines.resize(roomForLines);
  int height = fixedHeight + static_cast<int>(layout.lines.size()) * kLineHeight;

  layout.box =
      BoxAt((frameWidth - width) / 2, std::max((frameHeight - height) / 2, 0), width, height);
  layout.captionBar = BoxAt(layout.box.left, layout.box.top, width, kCaptionHeight);
  layout.textX = layout.box.left + kPadding;
  layout.textY = layout.box.top + kCaptionHeight + kPadding;
  layout.okButton =
      BoxAt(layout.box.left + (width - kButtonWidth) / 2,
            layout.box.bottom - kPadding - kButtonHeight, kButtonWidth, kButtonHeight);
  return layout;
}

void DrawErrorBox(const ErrorBoxLayout& layout, std::uint32_t* pixels, int frameWidth,
                  int frameHeight, int pitchBytes) {
  const pixels::PixelView frame{pixels, frameWidth, frameHeight, pitchBytes};
  FillWithEdge(frame, layout.box, kErrorBoxFace);
  FillWithEdge(frame, layout.captionBar, kErrorBoxCaption);
  DrawText(frame, layout.caption, layout.textX,
           layout.captionBar.top + (kCaptionHeight - kCharHeight) / 2, kCaptionInk);
  int y = layout.textY;
  for (const std::string& line : layout.lines) {
    DrawText(frame, line, layout.textX, y, kErrorBoxInk);
    y += kLineHeight;
  }
  const pixels::Box& ok = layout.okButton;
  FillWithEdge(frame, ok, kErrorBoxFace);
  DrawText(frame, "OK", ok.left + (ok.Width() - 2 * kCharWidth) / 2,
           ok.top + (ok.Height() - kCharHeight) / 2, kErrorBoxInk);
}

}  // namespace nl::host
