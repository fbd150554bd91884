// greeting_pixels: the native renderer's picture of a greeting, for the page's tests to compare
// with the page's preview, and its render time.
//   greeting_pixels BACKGROUND.jpg OUT.rgba HEADLINE TO MESSAGE FROM
// Writes the 640 x 480 picture as RGBA bytes (alpha 255) to OUT.rgba and prints the best of a few
// render times in milliseconds; when the greeting cannot be drawn, prints the renderer's message
// and exits with 3. Exit code 1: the background or the fonts could not be read.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <variant>
#include <vector>

#include "programs/greeting/font_set.h"
#include "programs/greeting/greeting.h"
#include "programs/greeting/photo_loader.h"

namespace greeting = nl::greeting;

namespace {

constexpr int kTimedRenders = 5;

bool WriteRgba(const char* path, const std::vector<std::uint32_t>& picture) {
  std::vector<unsigned char> rgba;
  rgba.reserve(picture.size() * 4);
  for (const std::uint32_t pixel : picture) {
    rgba.insert(rgba.end(),
                {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                 static_cast<unsigned char>(pixel), 0xFF});
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(rgba.data()), static_cast<std::streamsize>(rgba.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr,
                 "usage: greeting_pixels BACKGROUND.jpg OUT.rgba HEADLINE TO MESSAGE FROM\n");
    return 2;
  }
  const auto background = greeting::LoadPhoto(argv[1]);
  if (const auto* failed = std::get_if<greeting::GreetingError>(&background)) {
    std::fprintf(stderr, "greeting_pixels: %s\n", failed->message.c_str());
    return 1;
  }
  const auto fonts = greeting::FontSet::Open(greeting::FolderList(NL_GREETING_FONT_DIRS));
  if (const auto* failed = std::get_if<greeting::GreetingError>(&fonts)) {
    std::fprintf(stderr, "greeting_pixels: %s\n", failed->message.c_str());
    return 1;
  }
  const greeting::Greeting texts{argv[3], argv[4], argv[5], argv[6]};
  std::vector<std::uint32_t> picture;
  double best = 1e9;
  for (int i = 0; i < kTimedRenders; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const auto error =
        greeting::RenderGreeting(std::get<greeting::FontSet>(fonts),
                                 std::get<greeting::Photo>(background).pixels, texts, picture);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (error) {
      std::printf("%s\n", error->message.c_str());
      return 3;
    }
    best = std::min(best, took.count());
  }
  if (!WriteRgba(argv[2], picture)) {
    std::fprintf(stderr, "greeting_pixels: %s could not be written\n", argv[2]);
    return 1;
  }
  std::printf("%.3f\n", best);
  return 0;
}
