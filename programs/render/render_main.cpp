// nopalum-render: the show on the headless host, in virtual time, as fast as the CPU allows.
// It plays the card that nopalum would play (play_card.h), optionally writing the trace, every
// presented frame as a PNG file, the mixed sound as a WAV file and both as a video file (with the
// card's captions as subtitle tracks, or one language burnt into the pictures), with scripted
// Escape presses and injected faults, and exits with the show's own exit code. Without
// scripted Escape presses it presses Escape itself one second after the closing song has finished.
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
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
#include "programs/common/interruption.h"
#include "programs/common/play_card.h"
#include "programs/media/png_frames.h"
#include "programs/media/video_writer.h"
#include "programs/media/wav_writer.h"
#include "programs/render/progress_line.h"
#include "programs/render/render_captions.h"

namespace {

constexpr const char* kUsage =
    "usage: nopalum-render [options]\n"
    "Plays the card without a window or sound device, in virtual time.\n"
    "  --card DIR          the card to play; default: the working folder when it holds a card,\n"
    "                      else the installed card\n"
    "  --trace FILE        one JSON object per line for every frame, blit and audio call\n"
    "  --frames DIR        every presented frame as DIR/000001.png, DIR/000002.png, ...\n"
    "  --wav FILE          the mixed sound, 16-bit stereo at 44100 Hz\n"
    "  --video FILE        the pictures and the sound as a video at 60 frames a second:\n"
    "                      FILE.mp4 (H.264 and AAC) or FILE.webm (VP9 and Opus)\n"
    "  --scale N           the video's pictures N times as large (1, 2 or 3; default 1)\n"
    "                      The video carries the card's captions as one subtitle track per\n"
    "                      language.\n"
    "  --burn-captions LANG  the captions in LANG drawn into the pictures of the video and the\n"
    "                      frames instead\n"
    "  --quiet             no progress line on a terminal\n"
    "  --escape-at-ms N    press Escape at virtual time N ms (may be given more than once)\n"
    "  --fail OP:N:CODE    the Nth call of platform operation OP fails with CODE: a number\n"
    "                      (decimal or 0x hex), a DirectDraw result (DDERR_SURFACELOST) or an\n"
    "                      audio library error (BASS_ERROR_FILEOPEN)\n"
    "  --no-audio          no usable sound device\n"
    "Without --escape-at-ms the render ends by itself one second after the closing song.\n"
    "Interrupted (SIGINT, SIGTERM), it completes the files as they are and says where they end.\n"
    "Exit code: the show's own; 1 when an output cannot be written; 2 for a mistake here.\n";

constexpr int kScreenWidth = 640, kScreenHeight = 480;

struct Options {
  std::string card;
  std::string trace;
  std::string frames;
  std::string wav;
  std::string video;
  int scale = 1;
  std::string burnCaptions;
  bool quiet = false;
  std::vector<std::uint32_t> escapesMs;
  std::vector<std::string> faults;
  bool audio = true;
};

std::optional<std::uint32_t> ParseNumber(std::string_view text) {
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
    if (option == "--quiet") {
      options.quiet = true;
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
    } else if (option == "--video") {
      options.video = value;
      if (!nl::media::VideoContainerOf(value)) {
        Usage(("--video: " + std::string(value) + " is neither .mp4 nor .webm").c_str());
      }
    } else if (option == "--scale") {
      std::optional<std::uint32_t> scale = ParseNumber(value);
      if (!scale || *scale < 1 || *scale > 3) Usage("--scale takes 1, 2 or 3");
      options.scale = static_cast<int>(*scale);
    } else if (option == "--burn-captions") {
      options.burnCaptions = value;
    } else if (option == "--escape-at-ms") {
      std::optional<std::uint32_t> ms = ParseNumber(value);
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

// What the render writes besides the trace.
struct Outputs {
  std::optional<nl::render::PngFrameWriter> frames;
  std::unique_ptr<nl::media::WavWriter> wav;
  std::unique_ptr<nl::media::VideoWriter> video;
  nl::render::RenderCaptions captions;
};

// An output that cannot be written: nothing that looks complete is left (the writers remove
// their partial file), and the process ends with 1.
[[noreturn]] void OutputFailed(Outputs& outputs, const std::string& problem) {
  if (nl::render::ProgressLine::StderrIsTerminal()) std::fputc('\n', stderr);  // below the line
  std::fprintf(stderr, "nopalum-render: %s\n", problem.c_str());
  outputs.video.reset();
  outputs.wav.reset();
  std::exit(1);
}

// Hands the subtitle cues that have ended to the video.
void WriteCues(Outputs& outputs) {
  for (const nl::render::TrackCue& cue : outputs.captions.TakeCues()) {
    if (outputs.video && !outputs.video->AddCue(cue.track, cue.startMs, cue.endMs, cue.text)) {
      OutputFailed(outputs, outputs.video->Problem());
    }
  }
}

// Completes the sound and video files: they end where the show is now, at `showMs`.
void FinishOutputs(Outputs& outputs, std::uint32_t showMs) {
  outputs.captions.Finish(showMs);
  WriteCues(outputs);
  if (outputs.wav && !outputs.wav->Finish()) OutputFailed(outputs, outputs.wav->Problem());
  if (outputs.video && !outputs.video->Finish()) OutputFailed(outputs, outputs.video->Problem());
}

// After SIGINT or SIGTERM: the files are completed as a shorter export, which is said, and the
// process ends by the same signal.
void EndIfInterrupted(const Options& options, Outputs& outputs, nl::render::ProgressLine& progress,
                      std::uint32_t showMs) {
  const int signal = nl::programs::InterruptingSignal();
  if (signal == 0) return;
  progress.Finish();
  FinishOutputs(outputs, showMs);
  std::string kept;
  for (const std::string* file : {&options.wav, &options.video, &options.frames}) {
    if (!file->empty()) kept += (kept.empty() ? "" : ", ") + *file;
  }
  std::fprintf(stderr, "nopalum-render: interrupted (%s) at %.2f s of the show%s%s\n",
               signal == SIGINT ? "SIGINT" : "SIGTERM", showMs / 1000.0,
               kept.empty() ? "" : "; ends there: ", kept.c_str());
  nl::programs::EndBySignal(signal);
}

// Chooses the card and opens everything the options name before the show starts, so that a
// mistake is reported at once and not after minutes of rendering; returns the card.
std::filesystem::path Prepare(const Options& options, nl::host::HeadlessHost& host,
                              Outputs& outputs) {
  for (const std::string& fault : options.faults) {
    const std::string problem = nl::diag::InjectFaultFromText(fault, ErrorCodeNamed);
    if (!problem.empty()) Usage(("--fail: " + problem).c_str());
  }
  std::string mistake;
  std::filesystem::path card = nl::programs::ChooseCard(options.card, mistake);
  if (card.empty()) Usage(mistake.c_str());
  if (!outputs.captions.Open(card, options.burnCaptions, mistake)) Usage(mistake.c_str());
  for (std::uint32_t ms : options.escapesMs) host.PressKeyAtMs(ms, VK_ESCAPE);
  host.SetAudioAvailable(options.audio);
  if (!options.wav.empty()) {
    std::string problem;
    outputs.wav =
        nl::media::WavWriter::Open(std::filesystem::absolute(options.wav).string(), problem);
    if (!outputs.wav) OutputFailed(outputs, problem);
  }
  if (!options.frames.empty()) {
    std::error_code error;
    std::filesystem::create_directories(options.frames, error);
    if (error) OutputFailed(outputs, "cannot create " + options.frames + ": " + error.message());
    outputs.frames.emplace(std::filesystem::absolute(options.frames).string());
  }
  if (!options.video.empty()) {
    std::string problem;
    outputs.video = nl::media::VideoWriter::Open(std::filesystem::absolute(options.video).string(),
                                                 kScreenWidth, kScreenHeight, options.scale,
                                                 problem, outputs.captions.TrackLanguages());
    if (!outputs.video) OutputFailed(outputs, problem);
  }
  if (!options.trace.empty()) {
    std::FILE* trace = std::fopen(options.trace.c_str(), "w");
    if (trace == nullptr) {
      OutputFailed(outputs, "cannot write " + options.trace + ": " + std::strerror(errno));
    }
    nl::diag::TraceTo(trace);  // closed when the process ends
  }
  return card;
}

// Hands every frame and the sound to the outputs and follows the show for the progress line.
void Connect(const Options& options, nl::host::HeadlessHost& host, Outputs& outputs,
             const nl::programs::ShowWatcher& watcher, nl::render::ProgressLine& progress) {
  host.SetFrameSink([&](const nl::host::HeadlessHost::Frame& frame) {
    EndIfInterrupted(options, outputs, progress, frame.ms);
    int pitchBytes = frame.pitchBytes;
    const std::uint32_t* pixels =
        outputs.captions.Picture(frame.pixels, frame.width, frame.height, pitchBytes);
    if (outputs.frames &&
        !outputs.frames->Write(frame.number, pixels, frame.width, frame.height, pitchBytes)) {
      OutputFailed(outputs, outputs.frames->Problem());
    }
    WriteCues(outputs);
    if (outputs.video &&
        !outputs.video->AddPicture(host.SamplesNow() / nl::media::VideoWriter::kSamplesPerFrame,
                                   pixels, pitchBytes)) {
      OutputFailed(outputs, outputs.video->Problem());
    }
    progress.Update(watcher.Beat(), nl::programs::ShowWatcher::kBeats, frame.ms);
  });
  if (outputs.wav || outputs.video) {
    host.SetSoundSink([&](const float* interleaved, std::uint32_t frames) {
      EndIfInterrupted(options, outputs, progress, host.NowMs());
      outputs.captions.SoundMixed(host.NowMs());
      if (outputs.wav && !outputs.wav->AddSound(interleaved, frames)) {
        OutputFailed(outputs, outputs.wav->Problem());
      }
      if (outputs.video && !outputs.video->AddSound(interleaved, frames)) {
        OutputFailed(outputs, outputs.video->Problem());
      }
    });
  }
  host.SetFinishSink([&](int) {
    progress.Finish();
    FinishOutputs(outputs, host.NowMs());
  });
}

}  // namespace

int main(int argc, char** argv) {
  Options options = ParseOptions(argc, argv);
  nl::programs::WatchForInterruption();
  nl::host::HeadlessHost host;
  Outputs outputs;
  const std::filesystem::path card = Prepare(options, host, outputs);
  // Without scripted Escape presses the render ends by itself, as a person would close the card.
  nl::programs::CardPlay play(host, options.escapesMs.empty()
                                        ? nl::programs::ShowEnd::AfterTheClosingSong
                                        : nl::programs::ShowEnd::ByThePerson);
  nl::render::ProgressLine progress(!options.quiet && nl::render::ProgressLine::StderrIsTerminal());
  play.Follow(outputs.captions);
  Connect(options, host, outputs, play.Watcher(), progress);
  const int mistake = play.Play(card, "nopalum-render");
  outputs.video.reset();  // the card could not be entered: no file is kept
  outputs.wav.reset();
  return mistake;
}
