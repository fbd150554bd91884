// nopalum-render: the show on the headless host, in virtual time, as fast as the CPU allows.
// It plays the card in a working directory, optionally writing the trace, every presented frame
// as a PNG file and the mixed sound as a WAV file, with scripted Escape presses and injected
// faults, and exits with the show's own exit code.
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/bass.h"
#include "platform/ddraw/ddraw_results.h"
#include "platform/diag/faults.h"
#include "platform/diag/trace.h"
#include "platform/host/headless/headless_host.h"
#include "platform/win32/win32_types.h"
#include "programs/common/start_up.h"
#include "programs/media/png_frames.h"

namespace {

constexpr const char* kUsage =
    "usage: nopalum-render [options]\n"
    "Plays the card without a window or sound device, in virtual time.\n"
    "  --card DIR          the card to play (working directory); default: the built-in card\n"
    "  --trace FILE        one JSON object per line for every frame, blit and audio call\n"
    "  --frames DIR        every presented frame as DIR/000001.png, DIR/000002.png, ...\n"
    "  --wav FILE          the mixed sound, 16-bit stereo at 44100 Hz\n"
    "  --escape-at-ms N    press Escape at virtual time N ms (may be given more than once)\n"
    "  --fail OP:N:CODE    the Nth call of platform operation OP fails with CODE: a number\n"
    "                      (decimal or 0x hex), a DirectDraw result (DDERR_SURFACELOST) or an\n"
    "                      audio library error (BASS_ERROR_FILEOPEN)\n"
    "  --no-audio          no usable sound device\n"
    "The show's last picture stays until Escape: without --escape-at-ms it never ends.\n";

// The card played without --card: the one installed beside the program
// (<prefix>/bin/../share/nopalum/card) when there is one, else the source tree's card/.
std::string DefaultCardDir() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path installed =
        program.parent_path().parent_path() / "share" / "nopalum" / "card";
    if (std::filesystem::is_directory(installed, error)) return installed.string();
  }
  return NL_DEFAULT_CARD_DIR;
}

struct Options {
  std::string card = DefaultCardDir();
  std::string trace;
  std::string frames;
  std::string wav;
  std::vector<std::uint32_t> escapesMs;
  std::vector<std::string> faults;
  bool audio = true;
};

std::optional<std::uint32_t> ParseMs(std::string_view text) {
  std::uint32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The codes that --fail takes by name: DirectDraw's results and the audio library's errors.
std::optional<std::int32_t> ErrorCodeNamed(std::string_view name) {
  if (std::optional<HRESULT> result = nl::ddraw::ResultNamed(name)) return *result;
  static constexpr std::pair<std::string_view, int> kAudioErrors[] = {
      {"BASS_OK", BASS_OK},
      {"BASS_ERROR_MEM", BASS_ERROR_MEM},
      {"BASS_ERROR_FILEOPEN", BASS_ERROR_FILEOPEN},
      {"BASS_ERROR_DRIVER", BASS_ERROR_DRIVER},
      {"BASS_ERROR_HANDLE", BASS_ERROR_HANDLE},
      {"BASS_ERROR_INIT", BASS_ERROR_INIT},
      {"BASS_ERROR_ALREADY", BASS_ERROR_ALREADY},
      {"BASS_ERROR_NOCHAN", BASS_ERROR_NOCHAN},
      {"BASS_ERROR_ILLPARAM", BASS_ERROR_ILLPARAM},
      {"BASS_ERROR_DEVICE", BASS_ERROR_DEVICE},
      {"BASS_ERROR_FILEFORM", BASS_ERROR_FILEFORM}};
  for (const auto& [known, code] : kAudioErrors) {
    if (known == name) return code;
  }
  return std::nullopt;
}

[[noreturn]] void Usage(const char* problem) {
  if (problem != nullptr) std::fprintf(stderr, "nopalum-render: %s\n", problem);
  std::fputs(kUsage, problem != nullptr ? stderr : stdout);
  std::exit(problem != nullptr ? 2 : 0);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string_view option = argv[i];
    if (option == "--help" || option == "-h") Usage(nullptr);
    if (option == "--no-audio") {
      options.audio = false;
      continue;
    }
    if (i + 1 >= argc) Usage(("missing value after " + std::string(option)).c_str());
    const char* value = argv[++i];
    if (option == "--card") {
      options.card = value;
    } else if (option == "--trace") {
      options.trace = value;
    } else if (option == "--frames") {
      options.frames = value;
    } else if (option == "--wav") {
      options.wav = value;
    } else if (option == "--escape-at-ms") {
      std::optional<std::uint32_t> ms = ParseMs(value);
      if (!ms) Usage(("not a time in ms: " + std::string(value)).c_str());
      options.escapesMs.push_back(*ms);
    } else if (option == "--fail") {
      options.faults.push_back(value);
    } else {
      Usage(("unknown option " + std::string(option)).c_str());
    }
  }
  return options;
}

// Opens everything the options name before the show starts, so that a mistake is reported at
// once and not after minutes of rendering.
void Prepare(const Options& options, nl::host::HeadlessHost& host,
             std::optional<nl::render::PngFrameWriter>& frameWriter) {
  for (const std::string& fault : options.faults) {
    const std::string problem = nl::diag::InjectFaultFromText(fault, ErrorCodeNamed);
    if (!problem.empty()) Usage(("--fail: " + problem).c_str());
  }
  for (std::uint32_t ms : options.escapesMs) host.PressKeyAtMs(ms, VK_ESCAPE);
  host.SetAudioAvailable(options.audio);
  if (!options.wav.empty()) {
    host.SetWavPath(std::filesystem::absolute(options.wav).string());
  }
  if (!options.frames.empty()) {
    std::error_code error;
    std::filesystem::create_directories(options.frames, error);
    if (error) Usage(("cannot create " + options.frames + ": " + error.message()).c_str());
    frameWriter.emplace(std::filesystem::absolute(options.frames).string());
  }
  if (!options.trace.empty()) {
    std::FILE* trace = std::fopen(options.trace.c_str(), "w");
    if (trace == nullptr) {
      Usage(("cannot write " + options.trace + ": " + std::strerror(errno)).c_str());
    }
    nl::diag::TraceTo(trace);  // closed when the process ends
  }
  if (::chdir(options.card.c_str()) != 0) {
    Usage(("cannot enter the card " + options.card + ": " + std::strerror(errno)).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options = ParseOptions(argc, argv);
  nl::host::HeadlessHost host;
  std::optional<nl::render::PngFrameWriter> frameWriter;
  Prepare(options, host, frameWriter);
  if (frameWriter) {
    host.SetFrameSink([&frameWriter](const nl::host::HeadlessHost::Frame& frame) {
      if (!frameWriter->Write(frame.number, frame.pixels, frame.width, frame.height,
                              frame.pitchBytes)) {
        std::exit(3);
      }
    });
  }
  nl::programs::RunProcessOn(host);
}
