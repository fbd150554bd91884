// Where the greeting may go on the card's final picture, and how each text looks: the one table
// of the layout. The background's cake and balloons are regions no text may cover; the texts
// stand one under the other in the text column above them, in the order of TextKind.
// Sizes are in pixels per em of the face; boxes in pixels of the 640 x 480 picture.
#pragma once

#include <cstdint>
#include <span>

#include "programs/greeting/greeting_error.h"

namespace nl::greeting {

// A rectangle of the picture; right and bottom are outside it.
struct Box {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool Overlaps(const Box& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
  bool Contains(const Box& other) const {
    return other.left >= left && other.right <= right && other.top >= top && other.bottom <= bottom;
  }
};

// The two faces of the card: big rounded outlined letters, and a plain face for longer text.
enum class FontRole { kDisplay, kText };
constexpr int kFontRoles = 2;

// How a text that is too wide for one line at its largest size is made to fit.
enum class LinePolicy {
  kShrinkThenBreak,  // one line as long as the smallest size allows, then more lines
  kBreakThenShrink,  // as many lines as it may have at the largest size, then smaller
  kEither,           // whichever of the two lets the whole greeting be larger
};

enum class Alignment { kCentre, kEnd };  // kEnd: right for left-to-right text, left for RTL

struct TextStyle {
  TextKind kind;
  FontRole font;
  float largestSize, smallestSize;  // pixels per em
  int maxLines;
  LinePolicy policy;
  Alignment alignment;
  std::uint32_t fill;       // 0xRRGGBB, of its first line
  std::uint32_t laterFill;  // 0xRRGGBB, of every line after the first
  std::uint32_t outline;    // 0xRRGGBB, when outlineEm > 0
  float outlineEm;          // width of the dark outline, in em of the size drawn
  float lineGapEm;          // between two lines of this text
  int characterLimit;       // more code points than this is too long, whatever the layout
  const char* prefix;       // drawn before the text (the sender's dash)

  std::uint32_t FillOf(std::size_t line) const { return line == 0 ? fill : laterFill; }
  // The width of the outline in pixels at `size`.
  float OutlineAt(float size) const { return outlineEm * size; }
};

// The photo's frame: a light border with rounded corners around the photo, which fills the box
// inside the border (whole pixels) cropped to its shape.
struct PhotoFrameStyle {
  Box outer;             // the border's outer edge
  float border = 0;      // pixels, the same on every side
  float radius = 0;      // of the outer corners; the photo's corners are rounded by radius - border
  std::uint32_t colour;  // 0xRRGGBB, of the border
  Box Inner() const {
    return {outer.left + border, outer.top + border, outer.right - border, outer.bottom - border};
  }
};

struct CardLayout {
  Box textColumn;                    // every text lies inside it
  std::span<const Box> keepOut;      // the cake and the balloons
  std::span<const TextStyle> texts;  // one per TextKind, in that order
  float smallestGap;                 // pixels between two texts, at least
  // The font files of each role, in the order they are tried for a character.
  std::span<const char* const> fontFiles[kFontRoles];
  PhotoFrameStyle photoFrame;  // off the text column beside it, the cake and the balloons
  Box textColumnBesidePhoto;   // every text lies inside it when the greeting has a photo
};

const CardLayout& TheCardLayout();
const TextStyle& StyleOf(TextKind kind);

constexpr int kMessageLimit = 300;  // characters of a message

}  // namespace nl::greeting
