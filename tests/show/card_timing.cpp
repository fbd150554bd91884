// Clip lengths through libmpg123, the module's length through libopenmpt, the whole show's from
// the card's beats.
#include "tests/show/card_timing.h"

#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "programs/card/card_description.h"

namespace nl::test {

// Takes the rate and the length in samples per channel from libmpg123 and turns them into
// milliseconds: 66150 samples at 44100 Hz give 1500. Any step that fails leaves ms at -1, and the
// handle is still closed and deleted.
std::int64_t ClipMs(const std::filesystem::path& mp3) {
  mpg123_handle* handle = mpg123_new(nullptr, nullptr);
  if (handle == nullptr) return -1;
  std::int64_t ms = -1;
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_open(handle, mp3.c_str()) == MPG123_OK &&
      mpg123_getformat(handle, &rate, &channels, &encoding) == MPG123_OK && rate > 0) {
    // Scans the whole file so that the length is exact and not an estimate.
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
  // Also covers a file that could not be opened, since the stream then yields no bytes.
  if (bytes.empty()) return -1;
  openmpt_module* mod = openmpt_module_create_from_memory2(
      bytes.data(), bytes.size(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (mod == nullptr) return -1;
  std::int64_t ms = static_cast<std::int64_t>(openmpt_module_get_duration_seconds(mod) * 1000);
  openmpt_module_destroy(mod);
  return ms;
}

std::int64_t WholeShowMs(const std::filesystem::path& card) {
  std::int64_t show = 0;
  std::int64_t frames = 0;
  for (const nl::card::CardBeat& beat : nl::card::Card().beats) {
    if (beat.ends == nl::card::BeatEnd::Clock) show += beat.length;
    if (beat.ends == nl::card::BeatEnd::Frames) frames += beat.length;
    // An unreadable clip gives -1, which counts as 0 here. A Clock beat with a clip adds both
    // lengths, so the sum leans long.
    if (!beat.clip.empty())
      show +=
          std::max<std::int64_t>(ClipMs(card / nl::card::Card().File(beat.clip)->InFolder()), 0);
    frames += 1;  // a frame of slack for every beat
  }
  // Frames are summed first and converted once at 60 a second, so rounding down loses less than a
  // millisecond in all: 90 frames give 1500.
  show += frames * 1000 / 60;
  const std::int64_t music =
      ModuleMs(card / nl::card::Card().First(nl::card::FileKind::Music).InFolder());
  // An unreadable module gives -1, so the show's length decides.
  return std::max(show, music) + 3000;
}

}  // namespace nl::test
