// Fuzzes the greeting's photo reading with hostile files: each input is decoded as a photo (JPEG
// or PNG, its EXIF orientation applied) and, when it decodes, drawn into the card's frame. Every
// input ends in a photo or a GreetingError naming it; a photo must hold all the pixels its size
// says, or the target stops. The pixel limit is lower than the loader's so that runs stay quick.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "programs/greeting/card_layout.h"
#include "programs/greeting/greeting.h"
#include "programs/greeting/photo_frame.h"
#include "programs/greeting/photo_loader.h"

namespace {

constexpr std::int64_t kFuzzPixelLimit = 1 << 22;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace nl::greeting;
  const auto photo = DecodePhoto({data, size}, "input", kFuzzPixelLimit);
  if (const auto* error = std::get_if<GreetingError>(&photo)) {
    if (error->detail != "input" || error->message.find("input") == std::string::npos) std::abort();
    return 0;
  }
  const Photo& upright = std::get<Photo>(photo);
  if (upright.width <= 0 || upright.height <= 0 ||
      upright.pixels.size() != static_cast<std::size_t>(upright.width) * upright.height) {
    std::abort();
  }
  static std::vector<std::uint32_t> picture(kPictureWidth * kPictureHeight);
  DrawPhoto(upright, TheCardLayout().photoFrame, picture);
  return 0;
}
