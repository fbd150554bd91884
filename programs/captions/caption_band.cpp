// Drawing a caption's band with the greeting's layout (read, fit, place, draw) and blending it.
#include "programs/captions/caption_band.h"

#include <algorithm>
#include <cmath>

#include "platform/pixels/overlay_blend.h"
#include "programs/captions/caption_file.h"
#include "programs/greeting/greeting_layout.h"
#include "programs/greeting/placing.h"
#include "programs/greeting/text_block.h"

namespace nl::captions {

namespace {

// Turns a caption into a strip of straight-alpha pixels and blends that strip onto a picture.
// Band() compares the text and picture size with those it last drew; on a difference it stores
// them and calls Draw(), which reads, fits, places and rasterises the text into coverage_ and then
// maps the coverage to band_. Problem() runs the same reading and fitting on the measure picture
// but draws nothing, so it leaves the kept band alone.
constexpr int kMaxLines = 2;
constexpr float kColumnOfWidth = 0.9f;    // the text's column, centred
constexpr float kSmallestOfSize = 0.75f;  // a picture narrower than its height's aspect shrinks it
constexpr float kPaddingOfSize = 0.35f;   // above and below the text, inside the band
constexpr float kMarginOfHeight = 0.04f;  // below the band
constexpr unsigned kBandAlpha = 160;      // of the band's black, out of 255
constexpr int kSmallestPicture = 32;      // pixels; a picture smaller either way gets no band

greeting::TextStyle CaptionStyle(float size, float smallest) {
  return {greeting::TextKind::kMessage,
          greeting::FontRole::kText,
          size,
          smallest,
          kMaxLines,
          greeting::LinePolicy::kBreakThenShrink,
          greeting::Alignment::kCentre,
          0xFFFFFF,
          0xFFFFFF,
          0,
          0,
          0.1f,
          static_cast<int>(kCaptionLineLimit),
          ""};
}

// The greeting's sentence about its message, said of the caption.
std::string OfTheCaption(std::string message) {
  // Only a leading "the message" is replaced; an error that opens otherwise passes through
  // unchanged.
  constexpr std::string_view kTheMessage = "the message";
  if (message.starts_with(kTheMessage)) message.replace(0, kTheMessage.size(), "the caption");
  return message;
}

// Straight-alpha ARGB of white text of coverage `ink` over the translucent black band.
std::uint32_t BandPixel(unsigned ink) {
  // Opacity rises from the band's 160 to 255 with the ink: ink 0 gives 160, ink 128 gives 160 + 47
  // = 207, ink 255 gives 255.
  const unsigned alpha = kBandAlpha + (255 - kBandAlpha) * ink / 255;
  // Straight alpha needs the white share divided by the total opacity, rounded to nearest: ink 128
  // gives (32640 + 103) / 207 = 158. The divisor is at least 160, and alpha is never below ink, so
  // grey stays within 255 and cannot spill into the next channel.
  const unsigned grey = (255 * ink + alpha / 2) / alpha;
  return alpha << 24 | grey << 16 | grey << 8 | grey;
}

}  // namespace

CaptionPainter::CaptionPainter(const greeting::FontSet& fonts) : fonts_(fonts) {}

std::optional<std::string> CaptionPainter::Problem(std::string_view text) const {
  const float size = kMeasureHeight * kCaptionSizeOfHeight;
  // The smallest size equals the full size here, 480 / 20 = 24, so a text that would fit two lines
  // only by shrinking is reported as too long. Draw() does allow shrinking, to three quarters.
  const greeting::TextStyle style = CaptionStyle(size, size);
  auto block = greeting::ReadBlock(style, text, fonts_);
  if (auto* error = std::get_if<greeting::GreetingError>(&block)) {
    return OfTheCaption(error->message);
  }
  const auto fit = greeting::FitBlock(std::get<greeting::TextBlock>(block), size, style.policy,
                                      kMeasureWidth * kColumnOfWidth);
  // FitBlock answers with an int, the excess in characters, when the text does not fit the
  // 576-pixel column.
  if (const int* over = std::get_if<int>(&fit)) {
    return "the caption is too long for two lines: about " + std::to_string(*over) +
           (*over == 1 ? " character" : " characters") + " too many";
  }
  return std::nullopt;
}

const CaptionBand& CaptionPainter::Band(std::string_view text, int width, int height) {
  // The key is stored before drawing, so a text that cannot be drawn is remembered as an empty
  // band and not tried again each frame. The returned reference is to band_ itself: a later call
  // with another text or size changes what it refers to.
  if (text != text_ || width != width_ || height != height_) {
    text_.assign(text);
    width_ = width;
    height_ = height;
    Draw();
  }
  return band_;
}

void CaptionPainter::Draw() {
  // Emptied first, so that each early return below leaves an empty band and not the previous
  // caption's.
  band_.width = band_.height = 0;
  band_.pixels.clear();
  if (text_.empty() || width_ < kSmallestPicture || height_ < kSmallestPicture) return;
  const float size = static_cast<float>(height_) * kCaptionSizeOfHeight;
  const greeting::TextStyle style = CaptionStyle(size, size * kSmallestOfSize);
  auto block = greeting::ReadBlock(style, text_, fonts_);
  if (!std::holds_alternative<greeting::TextBlock>(block)) return;
  const auto& text = std::get<greeting::TextBlock>(block);
  const float column = static_cast<float>(width_) * kColumnOfWidth;
  const auto fit = greeting::FitBlock(text, size, style.policy, column);
  if (!std::holds_alternative<greeting::BlockFit>(fit)) return;
  const float padding = size * kPaddingOfSize;
  // Text height and padding are rounded up separately to whole pixels. On a 480-pixel-high picture
  // the padding is 24 * 0.35 = 8.4, so 9 above and 9 below.
  const int bandHeight = static_cast<int>(std::ceil(std::get<greeting::BlockFit>(fit).height)) +
                         2 * static_cast<int>(std::ceil(padding));
  const float left = (static_cast<float>(width_) - column) / 2;
  const greeting::PlacedBlock placed = greeting::PlaceBlock(
      text, std::get<greeting::BlockFit>(fit),
      {left, 0, left + column, static_cast<float>(bandHeight)}, std::ceil(padding));
  // The cast comes before the product so that it is computed in size_t. Zeroing matters because
  // the buffer is reused and old text would show through.
  coverage_.assign(static_cast<std::size_t>(width_) * bandHeight, 0);
  greeting::DrawPlacedText(placed.text, style, {coverage_.data(), width_, bandHeight, width_});
  band_.pixels.resize(coverage_.size());
  // White text on black has its coverage in each colour channel, so the low byte is enough.
  std::transform(coverage_.begin(), coverage_.end(), band_.pixels.begin(),
                 [](std::uint32_t ink) { return BandPixel(ink & 0xFF); });
  band_.width = width_;
  band_.height = bandHeight;
  band_.x = 0;
  // A 480-pixel-high picture keeps a margin of 19 pixels, so a 47-pixel band starts at 414. The
  // maximum keeps the band's top inside a picture too short for band and margin.
  band_.y =
      std::max(0, height_ - static_cast<int>(std::lround(height_ * kMarginOfHeight)) - bandHeight);
}

void BlendCaptionBand(const CaptionBand& band, std::uint32_t* pixels, int width, int height,
                      int pitchBytes) {
  pixels::BlendOverlay(band.pixels.data(), band.x, band.y, band.width, band.height,
                       {pixels, width, height, pitchBytes});
}

void DrawCaptionBand(std::uint32_t* pixels, int width, int height, int pitchBytes,
                     std::string_view text, CaptionPainter& painter) {
  BlendCaptionBand(painter.Band(text, width, height), pixels, width, height, pitchBytes);
}

}  // namespace nl::captions
