// The greeting renderer as the page calls it (greeting.js, through ccall): a preview of the final
// picture as the canvas takes it, and the final picture written into the module's card before
// the show starts. The fonts are those greeting.js has written into /fonts; the background is the
// card's picture without text. Files go through C's files, not C++ streams, which the module
// would otherwise carry for these few reads and writes alone.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/runtime/whole_file.h"
#include "programs/greeting/final_picture.h"
#include "programs/greeting/font_set.h"
#include "programs/greeting/greeting.h"
#include "programs/greeting/greeting_file.h"
#include "programs/greeting/photo_loader.h"

namespace {

namespace greeting = nl::greeting;

constexpr const char* kCardFolder = "/card";
constexpr const char* kFontsFolder = "/fonts";

// What the module keeps between calls: the fonts (opened again once greeting.js has added some),
// the background (read once), the last picture and the last error's text.
struct Renderer {
  std::optional<std::variant<greeting::FontSet, greeting::GreetingError>> fonts;
  std::optional<std::variant<greeting::Photo, std::string>> background;
  std::vector<std::uint32_t> picture;
  std::vector<std::uint8_t> rgba;
  std::string error;
};

Renderer& TheRenderer() {
  static Renderer renderer;
  return renderer;
}

const std::variant<greeting::FontSet, greeting::GreetingError>& Fonts() {
  auto& fonts = TheRenderer().fonts;
  if (!fonts) {
    const std::filesystem::path folder = kFontsFolder;
    fonts = greeting::FontSet::Open({&folder, 1}, greeting::FontSet::Fallbacks::kThoseFound);
  }
  return *fonts;
}

std::filesystem::path CardFile(std::string_view name) {
  return std::filesystem::path(kCardFolder) / name;
}

// The card's background without text, 640 x 480, or why there is none.
const std::variant<greeting::Photo, std::string>& Background() {
  auto& background = TheRenderer().background;
  if (background) return *background;
  const std::filesystem::path path = CardFile(greeting::kGreetingBackground);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  std::vector<std::uint8_t> bytes;
  if (file == nullptr || !rt::ReadWholeFile(file, bytes)) {
    background = "This card has no picture to write a greeting on (" +
                 std::string(greeting::kGreetingBackground) + ").";
    return *background;
  }
  auto photo = greeting::DecodePhoto(bytes, path.string());
  if (auto* failed = std::get_if<greeting::GreetingError>(&photo)) {
    background = failed->message;
  } else if (auto& decoded = std::get<greeting::Photo>(photo);
             decoded.width != greeting::kPictureWidth ||
             decoded.height != greeting::kPictureHeight) {
    background = path.string() + " is not a 640 x 480 picture.";
  } else {
    background = std::move(decoded);
  }
  return *background;
}

// The final picture of the greeting into TheRenderer().picture; false with the reason in
// TheRenderer().error.
bool Render(const char* headline, const char* recipient, const char* message, const char* sender) {
  Renderer& renderer = TheRenderer();
  renderer.error.clear();
  const auto& fonts = Fonts();
  if (const auto* failed = std::get_if<greeting::GreetingError>(&fonts)) {
    renderer.error = failed->message;
    return false;
  }
  const auto& background = Background();
  if (const auto* failed = std::get_if<std::string>(&background)) {
    renderer.error = *failed;
    return false;
  }
  const greeting::Greeting texts{headline, recipient, message, sender};
  if (auto failed = greeting::RenderGreeting(std::get<greeting::FontSet>(fonts),
                                             std::get<greeting::Photo>(background).pixels, texts,
                                             renderer.picture)) {
    renderer.error = failed->message;
    return false;
  }
  return true;
}

}  // namespace

extern "C" {

// greeting.js has written more fonts into /fonts: the next greeting opens them.
EMSCRIPTEN_KEEPALIVE void nl_greeting_fonts_changed() {
  TheRenderer().fonts.reset();
}

// The preview: null with the picture as 640 x 480 RGBA bytes at nl_greeting_rgba(), or the
// reason it cannot be drawn.
EMSCRIPTEN_KEEPALIVE const char* nl_greeting_preview(const char* headline, const char* recipient,
                                                     const char* message, const char* sender) {
  if (!Render(headline, recipient, message, sender)) return TheRenderer().error.c_str();
  Renderer& renderer = TheRenderer();
  renderer.rgba.resize(renderer.picture.size() * 4);
  std::uint8_t* out = renderer.rgba.data();
  for (const std::uint32_t pixel : renderer.picture) {
    *out++ = static_cast<std::uint8_t>(pixel >> 16);
    *out++ = static_cast<std::uint8_t>(pixel >> 8);
    *out++ = static_cast<std::uint8_t>(pixel);
    *out++ = 0xFF;
  }
  return nullptr;
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* nl_greeting_rgba() {
  return TheRenderer().rgba.data();
}

// The final picture written as the card's (the same file `nopalum-card greet` writes): null, or
// the reason it was not.
EMSCRIPTEN_KEEPALIVE const char* nl_greeting_apply(const char* headline, const char* recipient,
                                                   const char* message, const char* sender) {
  if (!Render(headline, recipient, message, sender)) return TheRenderer().error.c_str();
  const std::vector<std::uint8_t> jpeg = greeting::EncodeFinalPicture(TheRenderer().picture);
  const std::filesystem::path path = CardFile(greeting::kFinalPicture);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  const bool written =
      file != nullptr && std::fwrite(jpeg.data(), 1, jpeg.size(), file) == jpeg.size();
  if (file == nullptr || std::fclose(file) != 0 || !written) {
    TheRenderer().error = path.string() + " could not be written.";
    return TheRenderer().error.c_str();
  }
  return nullptr;
}

}  // extern "C"
