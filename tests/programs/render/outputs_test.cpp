// nopalum-render's outputs on short runs: a video cut by Escape, videos at --scale 2 and 3, the
// PNG frames of the first two seconds (repeated pictures linked), an export interrupted by a
// signal, and every way an output can fail (an encoder missing from the installed libraries
// among them): its message, its exit code and nothing left behind that looks complete.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/programs/render/media_probe.h"
#include "tests/show/render_run.h"

namespace nl::test {
namespace {

namespace fs = std::filesystem;

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "nl-outputs-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
  }
  ~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  const fs::path& Dir() const { return dir_; }

 private:
  fs::path dir_;
};

TEST(RenderVideo, EscapeAtFiveSecondsGivesFiveSeconds) {
  ScratchDir scratch;
  RenderRun run;
  run.escapeAtMs = {5000};
  run.extraArgs = {"--video", (scratch.Dir() / "five.mp4").string()};
  RenderResult result = Render(run);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  std::vector<StreamInfo> streams = ProbeStreams(scratch.Dir() / "five.mp4");
  ASSERT_GE(streams.size(), 2u);  // and the card's subtitle tracks
  const StreamInfo& video = streams[0].type == "video" ? streams[0] : streams[1];
  EXPECT_NEAR(static_cast<double>(video.packets), 300.0, 2.0);
  EXPECT_NEAR(static_cast<double>(DecodeSound(scratch.Dir() / "five.mp4").size()) / 2 / 44100, 5.0,
              2.0 / 60);
}

// A card without captions exports as before, with no subtitle track, and has none to burn in.
TEST(RenderCaptions, ACardWithoutThemGivesNoSubtitleTrackAndNoneToBurn) {
  ScratchDir scratch;
  CardCopy card;
  fs::remove_all(card.Dir() / "Captions");
  RenderRun run;
  run.card = card.Dir();
  run.escapeAtMs = {1000};
  run.extraArgs = {"--video", (scratch.Dir() / "plain.mp4").string()};
  RenderResult result = Render(run);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  std::vector<StreamInfo> streams = ProbeStreams(scratch.Dir() / "plain.mp4");
  ASSERT_EQ(streams.size(), 2u);
  EXPECT_EQ(streams[0].type, "video");
  EXPECT_EQ(streams[1].type, "audio");

  run.extraArgs = {"--burn-captions", "fr", "--frames", (scratch.Dir() / "frames").string()};
  result = Render(run);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.errors.find("--burn-captions: the card has no captions in fr (it has none)"),
            std::string::npos)
      << result.errors;
  EXPECT_FALSE(fs::exists(scratch.Dir() / "frames" / "000001.png"));
}

// The luma plane of a yuv420p picture of width x height, each pixel made a scale x scale block.
std::vector<std::uint8_t> LumaInBlocks(const std::vector<std::uint8_t>& yuv, int width, int height,
                                       int scale) {
  std::vector<std::uint8_t> blocks(static_cast<std::size_t>(width) * height * scale * scale);
  for (int y = 0; y < height * scale; ++y) {
    for (int x = 0; x < width * scale; ++x) {
      blocks[static_cast<std::size_t>(y) * width * scale + x] =
          yuv[static_cast<std::size_t>(y / scale) * width + x / scale];
    }
  }
  return blocks;
}

// --scale N: the video's pictures are N times as large, each pixel of the frame an N x N block.
// Luma only: 4:2:0 halves the chroma of the 640 x 480 frame, not that of the enlarged picture.
class ScaledVideo : public testing::TestWithParam<int> {};

TEST_P(ScaledVideo, ShowsEachPixelOfTheFramesAsABlock) {
  const int scale = GetParam();
  ScratchDir scratch;
  RenderRun run;
  run.escapeAtMs = {1500};
  run.frames = scratch.Dir() / "frames";
  const fs::path video = scratch.Dir() / "scaled.mp4";
  run.extraArgs = {"--video", video.string(), "--scale", std::to_string(scale)};
  RenderResult result = Render(run);
  ASSERT_EQ(result.exitCode, 0) << result.errors;

  std::vector<StreamInfo> streams = ProbeStreams(video);
  ASSERT_FALSE(streams.empty());
  const StreamInfo& picture = streams[0].type == "video" ? streams[0] : streams.back();
  EXPECT_EQ(picture.width, 640 * scale);
  EXPECT_EQ(picture.height, 480 * scale);

  // The last frame presented at its vertical blank, half way through the run.
  std::vector<TraceEvent> frames = EventsNamed(result.trace, "frame");
  ASSERT_GT(frames.size(), 10u);
  auto blankOf = [](const TraceEvent& f) { return std::lround(f.Int("ms") * 60.0 / 1000.0); };
  std::size_t shown = frames.size() / 2;
  while (shown + 1 < frames.size() && blankOf(frames[shown + 1]) == blankOf(frames[shown])) {
    ++shown;
  }
  char png[32];
  std::snprintf(png, sizeof png, "%06lld.png", static_cast<long long>(frames[shown].Int("n")));
  std::vector<std::uint8_t> expected =
      LumaInBlocks(DecodePictureYuv(run.frames / png, 0), 640, 480, scale);
  std::vector<std::uint8_t> decoded = DecodePictureYuv(video, blankOf(frames[shown]));
  ASSERT_GE(decoded.size(), expected.size());
  decoded.resize(expected.size());  // the luma plane
  EXPECT_GE(Psnr(decoded, expected), 38.0) << "frame " << frames[shown].Int("n");
}

INSTANTIATE_TEST_SUITE_P(Render, ScaledVideo, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& info) {
                           return "Scale" + std::to_string(info.param);
                         });

// Two seconds of frames: every file holds its frame's pixels, and a file is a link to the one
// before it exactly when the pictures are equal.
TEST(RenderFrames, RepeatedPicturesAreLinksToTheFileBefore) {
  ScratchDir scratch;
  RenderRun run;
  run.escapeAtMs = {2000};
  run.frames = scratch.Dir() / "frames";
  RenderResult result = Render(run);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  std::vector<TraceEvent> frames = EventsNamed(result.trace, "frame");
  ASSERT_GT(frames.size(), 100u);
  std::vector<std::uint8_t> previous;
  ino_t previousInode = 0;
  int links = 0;
  for (std::size_t n = 1; n <= frames.size(); ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "%06zu.png", n);
    const fs::path file = run.frames / name;
    std::vector<std::uint8_t> pixels = ReadPngRgb(file);
    ASSERT_EQ(pixels.size(), 640u * 480 * 3) << file;
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    bool linked = n > 1 && status.st_ino == previousInode;
    EXPECT_EQ(linked, pixels == previous) << file;
    links += linked ? 1 : 0;
    previous.swap(pixels);
    previousInode = status.st_ino;
  }
  EXPECT_GT(links, 0);
}

// The progress line needs stderr on a terminal: `script` gives the render one.
std::string OnATerminal(const std::string& arguments) {
  std::string command =
      "script -qec '" NL_RENDER_PATH " --escape-at-ms 4000 " + arguments + "' /dev/null";
  std::string output;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    ::pclose(pipe);
  }
  return output;
}

TEST(RenderProgress, IsOneLineOnATerminalUnlessQuiet) {
  std::string shown = OnATerminal("");
  EXPECT_NE(shown.find("\rbeat  2 / 23"), std::string::npos) << shown;
  EXPECT_NE(shown.find("x real time"), std::string::npos) << shown;
  EXPECT_EQ(OnATerminal("--quiet").find("beat"), std::string::npos);
}

// A render of the whole show with a video and a sound file, stopped by `signal` once it is a few
// seconds in (its trace has grown past 64 KiB): what it said, and how it ended.
struct Stopped {
  bool killedBySignal = false;
  int signal = 0;
  std::string errors;
};

Stopped RenderStoppedBy(int signal, const fs::path& dir, const fs::path& video,
                        const fs::path& wav) {
  const fs::path trace = dir / "trace.jsonl", errors = dir / "stderr.txt";
  pid_t child = ::fork();
  if (child == 0) {
    if (std::freopen(errors.c_str(), "w", stderr) == nullptr) ::_exit(126);
    ::execl(NL_RENDER_PATH, NL_RENDER_PATH, "--trace", trace.c_str(), "--video", video.c_str(),
            "--wav", wav.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  Stopped stopped;
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    std::error_code noFileYet;
    const std::uintmax_t traced = fs::file_size(trace, noFileYet);
    if (!noFileYet && traced >= 64 * 1024) {
      ::kill(child, signal);
      ::waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  stopped.killedBySignal = WIFSIGNALED(status);
  stopped.signal = stopped.killedBySignal ? WTERMSIG(status) : 0;
  std::ifstream in(errors);
  stopped.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return stopped;
}

struct Interruption {
  const char* name;
  int signal;
  const char* signalName;
  const char* video;
};

std::ostream& operator<<(std::ostream& out, const Interruption& c) {
  return out << c.name;
}

class InterruptedExport : public testing::TestWithParam<Interruption> {};

// The files end where the show was when the signal came, both complete: the video's index is
// written (a player opens it) and the WAV header holds the size of its sound.
TEST_P(InterruptedExport, CompletesTheFilesAsAShorterExportAndSaysSo) {
  ScratchDir scratch;
  const fs::path video = scratch.Dir() / GetParam().video, wav = scratch.Dir() / "cut.wav";
  Stopped stopped = RenderStoppedBy(GetParam().signal, scratch.Dir(), video, wav);
  EXPECT_TRUE(stopped.killedBySignal) << stopped.errors;
  EXPECT_EQ(stopped.signal, GetParam().signal);
  EXPECT_NE(stopped.errors.find(std::string("interrupted (") + GetParam().signalName + ")"),
            std::string::npos)
      << stopped.errors;
  EXPECT_NE(stopped.errors.find(video.string()), std::string::npos) << stopped.errors;

  std::ifstream in(wav, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 44u);
  std::uint32_t dataBytes = 0;
  std::memcpy(&dataBytes, bytes.data() + 40, 4);
  EXPECT_EQ(dataBytes, bytes.size() - 44);
  const double wavSeconds = static_cast<double>(dataBytes) / 4 / 44100;
  EXPECT_GT(wavSeconds, 1.0);

  std::vector<StreamInfo> streams = ProbeStreams(video);
  ASSERT_GE(streams.size(), 2u) << "the video does not open";
  const StreamInfo& picture = streams[0].type == "video" ? streams[0] : streams[1];
  EXPECT_NEAR(static_cast<double>(picture.packets) / 60, wavSeconds, 2.0 / 60);
  EXPECT_NEAR(static_cast<double>(DecodeSound(video).size()) / 2 / 44100, wavSeconds, 2.0 / 60);
}

INSTANTIATE_TEST_SUITE_P(
    Render, InterruptedExport,
    testing::Values(Interruption{"SigintMp4", SIGINT, "SIGINT", "cut.mp4"},
                    Interruption{"SigtermWebm", SIGTERM, "SIGTERM", "cut.webm"}),
    [](const testing::TestParamInfo<Interruption>& info) { return info.param.name; });

enum class Target {
  FolderIsAFile,
  FullDisk,
  UnknownExtension,
  FramesFolderIsAFile,
  Mp4,         // scratch/card.mp4
  WebM,        // scratch/card.webm
  FirstFrame,  // scratch/frames/000001.png
  Wav,         // scratch/card.wav
  WavOnFullDisk,
};

struct OutputFailure {
  const char* name;
  Target target;
  int exitCode;
  const char* message;  // a part of what nopalum-render says, besides the file's name
  const char* hiddenEncoder = nullptr;  // missing from the installed libraries for this run
  rlim_t fileSizeLimit = 0;  // bytes: a longer file fails to be written (RLIMIT_FSIZE), as on a
                             // full disk in the middle of the render; 0: no limit
};

// Runs the render with every file it writes limited to `bytes` (0: as it is): a write beyond
// fails with EFBIG ("File too large") instead of raising SIGXFSZ, which the child inherits
// ignored.
RenderResult RenderWithFileSizeLimit(const RenderRun& run, rlim_t bytes) {
  if (bytes == 0) return Render(run);
  struct rlimit saved {};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit limited = saved;
  limited.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limited);
  auto* savedHandler = std::signal(SIGXFSZ, SIG_IGN);
  RenderResult result = Render(run);
  std::signal(SIGXFSZ, savedHandler);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  return result;
}

std::ostream& operator<<(std::ostream& out, const OutputFailure& c) {
  return out << c.name;
}

class FailingOutput : public testing::TestWithParam<OutputFailure> {};

TEST_P(FailingOutput, IsNamedWithItsCauseAndLeavesNothing) {
  ScratchDir scratch;
  const fs::path blocker = scratch.Dir() / "blocker";
  std::ofstream(blocker) << "a file, not a folder";
  RenderRun run;
  run.escapeAtMs = {3000};
  fs::path output;
  switch (GetParam().target) {
    case Target::FolderIsAFile:
      output = blocker / "card.mp4";
      run.extraArgs = {"--video", output.string()};
      break;
    case Target::FullDisk:
      output = scratch.Dir() / "full.webm";
      fs::create_symlink("/dev/full", output);
      run.extraArgs = {"--video", output.string()};
      break;
    case Target::UnknownExtension:
      output = scratch.Dir() / "card.avi";
      run.extraArgs = {"--video", output.string()};
      break;
    case Target::FramesFolderIsAFile:
      output = blocker / "frames";
      run.frames = output;
      break;
    case Target::Mp4:
    case Target::WebM:
      output = scratch.Dir() / (GetParam().target == Target::Mp4 ? "card.mp4" : "card.webm");
      run.extraArgs = {"--video", output.string()};
      break;
    case Target::FirstFrame:
      run.frames = scratch.Dir() / "frames";
      output = run.frames / "000001.png";
      break;
    case Target::Wav:
      output = scratch.Dir() / "card.wav";
      run.wav = output;
      break;
    case Target::WavOnFullDisk:
      output = scratch.Dir() / "full.wav";
      fs::create_symlink("/dev/full", output);
      run.wav = output;
      break;
  }
  if (GetParam().hiddenEncoder != nullptr) {
    ::setenv("NOPALUM_HIDE_ENCODER", GetParam().hiddenEncoder, 1);
  }
  RenderResult result = RenderWithFileSizeLimit(run, GetParam().fileSizeLimit);
  ::unsetenv("NOPALUM_HIDE_ENCODER");
  EXPECT_EQ(result.exitCode, GetParam().exitCode);
  EXPECT_NE(result.errors.find(output.string()), std::string::npos) << result.errors;
  EXPECT_NE(result.errors.find(GetParam().message), std::string::npos) << result.errors;
  EXPECT_FALSE(fs::exists(fs::symlink_status(output))) << output;
  if (GetParam().exitCode == 2) {
    EXPECT_TRUE(result.trace.empty());  // refused before the show
  }
  if (GetParam().fileSizeLimit != 0) {
    EXPECT_FALSE(result.trace.empty());  // failed once the show was playing
  }
}

INSTANTIATE_TEST_SUITE_P(
    Render, FailingOutput,
    testing::Values(
        OutputFailure{"FolderIsAFile", Target::FolderIsAFile, 1, "Not a directory"},
        OutputFailure{"FullDisk", Target::FullDisk, 1, "No space left on device"},
        OutputFailure{"UnknownExtension", Target::UnknownExtension, 2, "neither .mp4 nor .webm"},
        OutputFailure{"FramesFolderIsAFile", Target::FramesFolderIsAFile, 1, "cannot create"},
        OutputFailure{"NoH264Encoder", Target::Mp4, 1, "has no libx264 encoder", "libx264"},
        OutputFailure{"NoAacEncoder", Target::Mp4, 1, "has no aac encoder", "aac"},
        OutputFailure{"NoVp9Encoder", Target::WebM, 1, "has no libvpx-vp9 encoder", "libvpx-vp9"},
        OutputFailure{"NoOpusEncoder", Target::WebM, 1, "has no libopus encoder", "libopus"},
        OutputFailure{"VideoWriteFailsMidRender", Target::Mp4, 1, "File too large", nullptr,
                      64 * 1024},
        OutputFailure{"FrameWriteFails", Target::FirstFrame, 1, "File too large", nullptr,
                      8 * 1024},
        OutputFailure{"WavOnFullDisk", Target::WavOnFullDisk, 1, "No space left on device"},
        OutputFailure{"WavWriteFailsMidRender", Target::Wav, 1, "File too large", nullptr,
                      64 * 1024}),
    [](const testing::TestParamInfo<OutputFailure>& info) { return info.param.name; });

}  // namespace
}  // namespace nl::test
