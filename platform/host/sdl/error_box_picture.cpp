// Layout and drawing of the host's own error box; glyphs from GDI's built-in font, each pixel
// drawn as a kErrorBoxFontScale square.
#include "platform/host/sdl/error_box_picture.h"

#include <algorithm>

#include "platform/raster/font.h"

namespace nl::host {
namespace {

constexpr int kCharWidth = raster::kCellWidth * kErrorBoxFontScale;
constexpr int kCharHeight = raster::kCellHeight * kErrorBoxFontScale;
constexpr int kLineHeight = kCharHeight + 4;
constexpr int kPadding = 16;
constexpr int kMargin = 20;  // between the box and the frame's edges
constexpr int kMaxBoxWidth = 560;
constexpr int kCaptionHeight = kCharHeight + 12;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = kCharHeight + 14;
constexpr std::uint32_t kEdge = 0x404040;
constexpr std::uint32_t kCaptionInk = 0xFFFFFF;

// Fills the part of `rect` inside the frame.
void Fill(BoxRect rect, std::uint32_t colour, std::uint32_t* pixels, int frameWidth,
          int frameHeight, int pitchBytes) {
  int left = std::max(rect.x, 0), top = std::max(rect.y, 0);
  int right = std::min(rect.x + rect.width, frameWidth);
  int bottom = std::min(rect.y + rect.height, frameHeight);
  if (left >= right || top >= bottom) return;
  auto* row =
      reinterpret_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(top) * pitchBytes;
  for (int y = top; y < bottom; ++y, row += pitchBytes) {
    std::fill_n(reinterpret_cast<std::uint32_t*>(row) + left, right - left, colour);
  }
}

void FillWithEdge(BoxRect rect, std::uint32_t colour, std::uint32_t* pixels, int frameWidth,
                  int frameHeight, int pitchBytes) {
  Fill(rect, kEdge, pixels, frameWidth, frameHeight, pitchBytes);
  Fill({rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2}, colour, pixels, frameWidth,
       frameHeight, pitchBytes);
}

void DrawText(std::string_view text, int x, int y, std::uint32_t colour, std::uint32_t* pixels,
              int frameWidth, int frameHeight, int pitchBytes) {
  for (unsigned char c : text) {
    const std::uint8_t* rows = raster::GlyphRows(c);
    for (int gy = 0; gy < raster::kCellHeight; ++gy) {
      for (int gx = 0; gx < raster::kGlyphWidth; ++gx) {
        if (!raster::GlyphBit(rows, gx, gy)) continue;
        Fill({x + gx * kErrorBoxFontScale, y + gy * kErrorBoxFontScale, kErrorBoxFontScale,
              kErrorBoxFontScale},
             colour, pixels, frameWidth, frameHeight, pitchBytes);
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
        line.clear();
      }
      if (!line.empty()) line += ' ';
      line += word;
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
  int width = std::clamp(frameWidth - 2 * kMargin, kButtonWidth + 2 * kPadding, kMaxBoxWidth);
  int columns = (width - 2 * kPadding) / kCharWidth;
  layout.caption = std::string(caption.substr(0, columns));
  layout.lines = WrapText(text, columns);
  int fixedHeight = kCaptionHeight + 3 * kPadding + kButtonHeight;
  int roomForLines = std::max(1, (frameHeight - 2 * kMargin - fixedHeight) / kLineHeight);
  if (static_cast<int>(layout.lines.size()) > roomForLines) layout.lines.resize(roomForLines);
  int height = fixedHeight + static_cast<int>(layout.lines.size()) * kLineHeight;

  layout.box = {(frameWidth - width) / 2, std::max((frameHeight - height) / 2, 0), width, height};
  layout.captionBar = {layout.box.x, layout.box.y, width, kCaptionHeight};
  layout.textX = layout.box.x + kPadding;
  layout.textY = layout.box.y + kCaptionHeight + kPadding;
  layout.okButton = {layout.box.x + (width - kButtonWidth) / 2,
                     layout.box.y + height - kPadding - kButtonHeight, kButtonWidth, kButtonHeight};
  return layout;
}

void DrawErrorBox(const ErrorBoxLayout& layout, std::uint32_t* pixels, int frameWidth,
                  int frameHeight, int pitchBytes) {
  auto fill = [&](BoxRect rect, std::uint32_t colour) {
    FillWithEdge(rect, colour, pixels, frameWidth, frameHeight, pitchBytes);
  };
  auto text = [&](std::string_view line, int x, int y, std::uint32_t colour) {
    DrawText(line, x, y, colour, pixels, frameWidth, frameHeight, pitchBytes);
  };
  fill(layout.box, kErrorBoxFace);
  fill(layout.captionBar, kErrorBoxCaption);
  text(layout.caption, layout.textX, layout.captionBar.y + (kCaptionHeight - kCharHeight) / 2,
       kCaptionInk);
  int y = layout.textY;
  for (const std::string& line : layout.lines) {
    text(line, layout.textX, y, kErrorBoxInk);
    y += kLineHeight;
  }
  const BoxRect& ok = layout.okButton;
  fill(ok, kErrorBoxFace);
  text("OK", ok.x + (ok.width - 2 * kCharWidth) / 2, ok.y + (ok.height - kCharHeight) / 2,
       kErrorBoxInk);
}

}  // namespace nl::host
