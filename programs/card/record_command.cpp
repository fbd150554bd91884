// nopalum-card record: the default microphone becomes one of the card's clips. A level meter and
// the time recorded are shown on one line of the terminal, rewritten; Enter stops, or the clip's
// limit.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "programs/card/card_commands.h"
#include "programs/card/clip_placement.h"
#include "programs/card/microphone.h"
#include "programs/common/interruption.h"

namespace nl::card {
namespace {

constexpr auto kMeterPeriod = std::chrono::milliseconds(50);
constexpr int kMeterWidth = 30;
constexpr double kMeterFloorDb = -60;

// True once a line (Enter) has come on standard input; an input that has ended is not watched.
bool EnterPressed(bool& watching) {
  if (!watching) return false;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (::poll(&input, 1, 0) <= 0) return false;
  char byte = 0;
  const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
  if (got <= 0) {
    watching = false;
    return false;
  }
  return byte == '\n';
}

// "[##########....................]   3.2 s of at most 20 s; Enter stops"
void DrawMeter(float level, double seconds, double limit) {
  const double db = level > 0 ? 20 * std::log10(level) : kMeterFloorDb;
  const int filled =
      static_cast<int>(std::lround(std::clamp(1 - db / kMeterFloorDb, 0.0, 1.0) * kMeterWidth));
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.resize(kMeterWidth, '.');
  std::printf("\r[%s] %5.1f s of at most %.0f s; Enter stops ", bar.c_str(), seconds, limit);
  std::fflush(stdout);
}

}  // namespace

int RecordCommand(CommandWords words) {
  const SplitWords split = SplitCommandWords(words, {}, {});
  if (!split.mistake.empty()) return UsageMistake(split.mistake);
  if (split.operands.size() != 2) return UsageMistake("record needs a card folder and a clip");
  const std::string& dir = split.operands[0];
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) return UsageMistake("not a folder: " + dir);
  const CardFile* clip = ClipToReplace(split.operands[1]);
  if (clip == nullptr) return 2;

  programs::WatchForInterruption();
  const double limit = ClipLimitSeconds(*clip);
  Microphone microphone(limit);
  const std::string problem = microphone.Open();
  if (!problem.empty()) {
    std::fprintf(stderr, "nopalum-card: %s; %s was not changed\n", problem.c_str(),
                 clip->InFolder().c_str());
    return 1;
  }
  const bool terminal = ::isatty(STDOUT_FILENO) != 0;
  std::printf("Recording %s: speak now. Enter stops.\n", clip->InFolder().c_str());
  std::fflush(stdout);
  bool watchingInput = true;
  while (!microphone.Full() && !EnterPressed(watchingInput) &&
         programs::InterruptingSignal() == 0) {
    if (terminal) DrawMeter(microphone.Level(), microphone.Seconds(), limit);
    std::this_thread::sleep_for(kMeterPeriod);
  }
  microphone.Stop();
  if (terminal) std::printf("\n");
  std::printf("Recorded %.1f s%s.\n", microphone.Seconds(),
              microphone.Full() ? ", the longest the clip may be" : "");
  std::fflush(stdout);
  const ImportedSound imported = ImportRecording(microphone.Take(), ClipForm(*clip), limit);
  return PlaceClip(dir, *clip, imported, "the recording");
}

}  // namespace nl::card
