// The host's own error box as a picture: a caption bar, the text wrapped to the box's width, and
// an OK button, drawn with the built-in font of the drawing core (platform/pixels/font.h) at twice
// its size. Used where SDL cannot show its message box (an X server without the core fonts, for
// one).
//
// LayOutErrorBox  places the box in the middle of a frame of frameWidth x frameHeight pixels;
//                 lines that do not fit in the frame are left out (the text also goes to stderr).
// DrawErrorBox    draws the box into `pixels` (XRGB8888, pitch in bytes), clipped to the frame.
// WrapText        the lines of `text` at most `columns` characters long: broken at '\n' and
//                 between words, a word longer than a line broken where the line ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pixels/box.h"

namespace nl::host {

struct ErrorBoxLayout {
  pixels::Box box, captionBar, okButton;  // in the frame's pixels
  std::string caption;
  std::vector<std::string> lines;
  int textX = 0, textY = 0;  // the first line's top-left corner
};

constexpr int kErrorBoxFontScale = 2;
constexpr std::uint32_t kErrorBoxFace = 0xE4E4E4;     // the body and the button
constexpr std::uint32_t kErrorBoxInk = 0x000000;      // the text
constexpr std::uint32_t kErrorBoxCaption = 0x8A1C1C;  // the caption bar (an error's red)

ErrorBoxLayout LayOutErrorBox(std::string_view caption, std::string_view text, int frameWidth,
                              int frameHeight);
void DrawErrorBox(const ErrorBoxLayout& layout, std::uint32_t* pixels, int frameWidth,
                  int frameHeight, int pitchBytes);
std::vector<std::string> WrapText(std::string_view text, int columns);

}  // namespace nl::host
