// The greeting renderer's module as the page calls it (greeting.js, through ccall): a preview of
// the final picture as the canvas takes it, and the final picture as the card keeps it (JPEG),
// which greeting.js writes into the show's card before the show starts. The card's picture
// without text comes as pixels, decoded by the browser, so that the module carries no JPEG or PNG
// decoder; the fonts are those greeting.js has handed over, held in memory. The module has no
// files at all.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "programs/greeting/final_picture.h"
#include "programs/greeting/font_set.h"
#include "programs/greeting/font_source.h"
#include "programs/greeting/greeting.h"
#include "programs/greeting/greeting_file.h"
#include "programs/greeting/photo.h"

namespace {

namespace greeting = nl::greeting;

constexpr std::string_view kCardFolder = "/card/";

// What the module keeps between calls: the font files greeting.js has handed over and the faces
// opened from them (again once it has added some), the background (as greeting.js gave it), the
// last picture, its RGBA or JPEG bytes, and the last error's text.
struct Renderer {
  greeting::FontFiles fontFiles{"the fonts the page has downloaded"};
  std::optional<std::variant<greeting::FontSet, greeting::GreetingError>> fonts;
  std::optional<std::variant<greeting::Photo, std::string>> background;
  std::vector<std::uint32_t> picture;
  std::vector<std::uint8_t> rgba;
  std::vector<std::uint8_t> jpeg;
  std::string error;
};

Renderer& TheRenderer() {
  static Renderer renderer;
  return renderer;
}

const std::variant<greeting::FontSet, greeting::GreetingError>& Fonts() {
  auto& fonts = TheRenderer().fonts;
  if (!fonts) {
    fonts =
        greeting::FontSet::Open(TheRenderer().fontFiles, greeting::FontSet::Fallbacks::kThoseFound);
  }
  return *fonts;
}

std::string CardFile(std::string_view name) {
  return std::string(kCardFolder).append(name);
}

// The card's background without text as greeting.js gave it, or why there is none.
const std::variant<greeting::Photo, std::string>& Background() {
  auto& background = TheRenderer().background;
  if (!background) {
    background = "This card has no picture to write a greeting on (" +
                 std::string(greeting::kGreetingBackground) + ").";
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

// The card's background without text as greeting.js decoded it: WIDTH x HEIGHT pixels of RGBA
// bytes at RGBA, kept for every greeting. Null, or why greetings cannot be written on it.
EMSCRIPTEN_KEEPALIVE const char* nl_greeting_set_background(const std::uint8_t* rgba, int width,
                                                            int height) {
  auto& background = TheRenderer().background;
  if (width != greeting::kPictureWidth || height != greeting::kPictureHeight) {
    background = CardFile(greeting::kGreetingBackground) + " is not a 640 x 480 picture.";
    return std::get<std::string>(*background).c_str();
  }
  greeting::Photo photo{width, height,
                        std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  for (std::uint32_t& pixel : photo.pixels) {
    pixel = 0xFF000000u | std::uint32_t{rgba[0]} << 16 | std::uint32_t{rgba[1]} << 8 | rgba[2];
    rgba += 4;
  }
  background = std::move(photo);
  return nullptr;
}

// The font file NAME's SIZE bytes at BYTES (copied), downloaded from the file FROM (NAME itself,
// or its lighter part), which the messages name: the next greeting draws with it too.
EMSCRIPTEN_KEEPALIVE void nl_greeting_add_font(const char* name, const char* from,
                                               const std::uint8_t* bytes, std::size_t size) {
  TheRenderer().fontFiles.Add(name, std::vector<std::uint8_t>(bytes, bytes + size), from);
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

// The final picture as the card keeps it: null with its JPEG bytes at nl_greeting_jpeg() (their
// count at nl_greeting_jpeg_size()), or the reason it cannot be drawn.
EMSCRIPTEN_KEEPALIVE const char* nl_greeting_final_picture(const char* headline,
                                                           const char* recipient,
                                                           const char* message,
                                                           const char* sender) {
  if (!Render(headline, recipient, message, sender)) return TheRenderer().error.c_str();
  TheRenderer().jpeg = greeting::EncodeFinalPicture(TheRenderer().picture);
  return nullptr;
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* nl_greeting_jpeg() {
  return TheRenderer().jpeg.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t nl_greeting_jpeg_size() {
  return TheRenderer().jpeg.size();
}

// Where a card keeps its picture without text, which greeting.js writes into this module, and
// its final picture, which greeting.js writes into the show's (both modules' cards lie at /card).
EMSCRIPTEN_KEEPALIVE const char* nl_greeting_background_path() {
  static const std::string path = CardFile(greeting::kGreetingBackground);
  return path.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* nl_greeting_final_picture_path() {
  static const std::string path = CardFile(greeting::kFinalPicture);
  return path.c_str();
}

}  // extern "C"
