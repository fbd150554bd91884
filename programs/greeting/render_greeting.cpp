// The greeting picture in one call: the background copied, the photo framed on it, the greeting
// laid out and drawn.
#include <algorithm>

#include "programs/greeting/greeting.h"
#include "programs/greeting/greeting_layout.h"
#include "programs/greeting/photo_frame.h"

namespace nl::greeting {

// Checks everything before touching the output: a background of the wrong size, a photo whose
// pixel count disagrees with its sides, or a greeting that cannot be laid out returns an error and
// leaves `picture` as it was. Only then is `picture` sized and painted from back to front, so the
// text lands over the photo and the photo over the background. An empty result means success.
std::optional<GreetingError> RenderGreeting(const FontSet& fonts,
                                            std::span<const std::uint32_t> background,
                                            const Greeting& greeting,
                                            std::vector<std::uint32_t>& picture) {
  if (background.size() != static_cast<std::size_t>(kPictureWidth) * kPictureHeight) {
    GreetingError error;
    error.reason = GreetingError::Reason::kBadBackground;
    error.message = "the background is not a 640 x 480 picture";
    return error;
  }
  // The sides are tested before their product, because two negative sides would multiply to a
  // plausible count.
  if (const Photo* photo = greeting.photo;
      photo && (photo->width <= 0 || photo->height <= 0 ||
                photo->pixels.size() != static_cast<std::size_t>(photo->width) * photo->height)) {
    return PhotoError(GreetingError::Reason::kPhotoUnreadable, "given",
                      "it holds no picture of its size");
  }
  auto layout = LayOutGreeting(fonts, greeting);
  if (auto* error = std::get_if<GreetingError>(&layout)) return std::move(*error);
  picture.resize(background.size());
  // The mask clears the top byte: 0xFF102030 is stored as 0x00102030.
  std::transform(background.begin(), background.end(), picture.begin(),
                 [](std::uint32_t pixel) { return pixel & 0xFFFFFF; });
  if (greeting.photo) DrawPhoto(*greeting.photo, TheCardLayout().photoFrame, picture);
  DrawGreeting(std::get<GreetingLayout>(layout), picture);
  return std::nullopt;
}

}  // namespace nl::greeting
