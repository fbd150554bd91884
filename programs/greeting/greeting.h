// The greeting renderer: the card's final picture drawn from a background without text and a
// greeting (headline, the recipient's name, a message, the sender's name), in any script the
// bundled fonts cover, laid out so that it always fits beside the cake and balloons.
//
// Contract:
// - Texts are UTF-8. An empty headline is the card's own; other empty texts are left out.
// - Pictures are 640 x 480 XRGB8888, row after row with no padding (the top byte is ignored on
//   input and zero on output).
// - Nothing is thrown for bad input: every failure comes back as a GreetingError that names the
//   text and says why (not UTF-8, a control character, a character no bundled font draws, too
//   long to fit), and then no picture is written.
// - A FontSet is read once and may serve any number of greetings; it is not shared between
//   threads while in use.
// - A greeting with a photo (read by LoadPhoto, photo_loader.h) shows it in the card's photo
//   frame, and its texts keep to the narrower column beside the frame.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "programs/greeting/font_set.h"
#include "programs/greeting/greeting_error.h"
#include "programs/greeting/photo.h"

namespace nl::greeting {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;
constexpr const char* kDefaultHeadline = "Joyeux anniversaire !";

struct Greeting {
  std::string headline;          // empty: kDefaultHeadline
  std::string recipient;         // the name of the person the card is for
  std::string message;           // at most kMessageLimit characters
  std::string sender;            // the name of the person who sends it
  const Photo* photo = nullptr;  // none: no frame; not owned, outlives the call
};

// The final picture: the background with the greeting drawn on it, or the reason it cannot be.
// `picture` is resized to 640 x 480 and written only on success.
std::optional<GreetingError> RenderGreeting(const FontSet& fonts,
                                            std::span<const std::uint32_t> background,
                                            const Greeting& greeting,
                                            std::vector<std::uint32_t>& picture);

}  // namespace nl::greeting
