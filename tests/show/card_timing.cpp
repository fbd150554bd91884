// Clip lengths through libmpg123, the module's length through libopenmpt.
#include "tests/show/card_timing.h"

#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace nl::test {

std::int64_t ClipMs(const std::filesystem::path& mp3) {
  mpg123_handle* handle = mpg123_new(nullptr, nullptr);
  if (handle == nullptr) return -1;
  std::int64_t ms = -1;
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_open(handle, mp3.c_str()) == MPG123_OK &&
      mpg123_getformat(handle, &rate, &channels, &encoding) == MPG123_OK && rate > 0) {
    mpg123_scan(handle);
    off_t samples = mpg123_length(handle);
    if (samples >= 0) ms = static_cast<std::int64_t>(samples) * 1000 / rate;
  }
  mpg123_close(handle);
  mpg123_delete(handle);
  return ms;
}

std::int64_t ModuleMs(const std::filesystem::path& module) {
  std::ifstream in(module, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return -1;
  openmpt_module* mod = openmpt_module_create_from_memory2(
      bytes.data(), bytes.size(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (mod == nullptr) return -1;
  std::int64_t ms = static_cast<std::int64_t>(openmpt_module_get_duration_seconds(mod) * 1000);
  openmpt_module_destroy(mod);
  return ms;
}

std::int64_t WholeShowMs(const std::filesystem::path& card) {
  std::int64_t clips = 0;
  for (const std::filesystem::directory_entry& clip :
       std::filesystem::directory_iterator(card / "Sfx")) {
    clips += std::max<std::int64_t>(ClipMs(clip.path()), 0);
  }
  const std::int64_t countedFrames = 301 + 341 + 40;  // and a frame of slack for every beat
  const std::int64_t show = 3 * 3000 + clips + countedFrames * 1000 / 60;
  const std::int64_t music = ModuleMs(card / "Music" / "goiter.xm");
  return std::max(show, music) + 3000;
}

}  // namespace nl::test
