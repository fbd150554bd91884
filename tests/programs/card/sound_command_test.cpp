// nopalum-card sound as a card maker runs it: sounds of every kind people have, made by the
// ffmpeg program in the test, become clips whose length is their sound's and whose loudness is
// the card's voices'; bad files, a full disk and an interruption leave the card as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "programs/card/card_check.h"
#include "programs/card/card_file_names.h"
#include "programs/card/sound_import/sound_import.h"
#include "tests/support/case_name.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/trace_reader.h"

namespace nl::test {
namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60;  // one presented frame, s

// A voice-like sound: a tone whose level swells three times a second, peaks well above its mean.
constexpr const char* kVoiceLike = "sin(2*PI*220*t)*(0.2+0.8*pow(sin(2*PI*3*t)\\,8))";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a shell command line; true when it exits with 0.
bool Shell(const std::string& line) {
  return std::system(line.c_str()) == 0;
}

// A sound file made by the ffmpeg program from `input` (its -f lavfi sources) and `output`
// (codec options), at scratch/name.
fs::path MakeSound(const ScratchFolder& scratch, const std::string& name, const std::string& input,
                   const std::string& output = "") {
  const fs::path file = scratch.Dir() / name;
  const bool made = Shell("ffmpeg -nostdin -hide_banner -loglevel error -y " + input + " " +
                          output + " " + file.string());
  EXPECT_TRUE(made) << name;
  return file;
}

std::string Lavfi(const std::string& expression, double seconds, int rate) {
  char text[512];
  std::snprintf(text, sizeof text, "-f lavfi -i \"aevalsrc=%s:d=%g:s=%d\"", expression.c_str(),
                seconds, rate);
  return text;
}

struct CardRun {
  bool exited = false;
  int exitCode = -1;
  int signal = 0;
  long maxResidentKb = 0;  // the most memory it held at once
  std::string out, errors;
};

struct RunLimits {
  rlim_t fileSize = 0;                   // bytes a written file may reach (0: no limit)
  int interruptAfterMs = -1;             // SIGINT after that long (-1: none)
  std::vector<std::string> environment;  // NAME=VALUE for the child
  int enterAfterMs = -1;                 // a line on its input after that long (-1: none)
};

// nopalum-card with `args`, its output in the scratch folder. A file size limit makes a write
// beyond it fail with EFBIG, as on a full disk (SIGXFSZ ignored in the child).
CardRun RunCard(const std::vector<std::string>& args, const ScratchFolder& scratch,
                const RunLimits& limits = {}) {
  const fs::path out = scratch.Dir() / "stdout.txt", errors = scratch.Dir() / "stderr.txt";
  std::vector<char*> argv{const_cast<char*>(NL_CARD_PROGRAM)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // Its input stays open (and empty) while it runs, as a terminal's would.
  int input[2];
  if (::pipe(input) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    if (std::freopen(out.c_str(), "w", stdout) == nullptr ||
        std::freopen(errors.c_str(), "w", stderr) == nullptr)
      ::_exit(126);
    ::dup2(input[0], STDIN_FILENO);
    ::close(input[0]);
    ::close(input[1]);
    if (limits.fileSize != 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      const struct rlimit size { limits.fileSize, limits.fileSize };
      ::setrlimit(RLIMIT_FSIZE, &size);
    }
    for (const std::string& setting : limits.environment)
      ::putenv(const_cast<char*>(setting.c_str()));
    ::execv(NL_CARD_PROGRAM, argv.data());
    ::_exit(127);
  }
  ::close(input[0]);
  if (limits.enterAfterMs >= 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(limits.enterAfterMs));
    if (::write(input[1], "\n", 1) != 1) ADD_FAILURE() << "no Enter";
  }
  if (limits.interruptAfterMs >= 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(limits.interruptAfterMs));
    ::kill(child, SIGINT);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  ::close(input[1]);
  CardRun run;
  run.maxResidentKb = usage.ru_maxrss;
  run.exited = WIFEXITED(status);
  run.exitCode = run.exited ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  run.out = ReadAll(out);
  run.errors = ReadAll(errors);
  return run;
}

fs::path DefaultCard() {
  return fs::path(NL_SOURCE_DIR) / "card";
}

fs::path CopyOfTheCard(const ScratchFolder& scratch) {
  const fs::path card = scratch.Dir() / "card";
  fs::copy(DefaultCard(), card, fs::copy_options::recursive);
  return card;
}

// Every file under `dir`, relative to it.
std::vector<std::string> FilesUnder(const fs::path& dir) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    files.push_back(fs::relative(entry.path(), dir).string());
  std::sort(files.begin(), files.end());
  return files;
}

// The card holds exactly the default card's files, each as it was: nothing replaced, nothing
// kept aside, no temporary file left.
void ExpectTheCardAsItWas(const fs::path& card) {
  EXPECT_EQ(FilesUnder(card), FilesUnder(DefaultCard()));
  for (const std::string& file : FilesUnder(DefaultCard())) {
    if (fs::is_regular_file(DefaultCard() / file)) {
      EXPECT_EQ(ReadAll(card / file), ReadAll(DefaultCard() / file)) << file;
    }
  }
}

// Integrated loudness (LUFS) of a file as the ffmpeg program's EBU R128 meter measures it.
double MeasuredLoudness(const fs::path& file) {
  const std::string line = "ffmpeg -nostdin -hide_banner -nostats -i " + file.string() +
                           " -af ebur128 -f null - 2>&1 | grep -E '^ +I:' | tail -1";
  FILE* pipe = popen(line.c_str(), "r");
  char text[128] = {};
  const bool read = pipe != nullptr && std::fgets(text, sizeof text, pipe) != nullptr;
  if (pipe != nullptr) pclose(pipe);
  double lufs = 0;
  return read && std::sscanf(text, " I: %lf", &lufs) == 1 ? lufs : 99;
}

// The length in seconds the program printed for the clip ("... now lasts 3.00 s").
double PrintedLength(const std::string& out) {
  const std::size_t at = out.find("now lasts ");
  return at == std::string::npos ? -1 : std::strtod(out.c_str() + at + 10, nullptr);
}

// How long the show's beat that plays `clip` lasts, from nopalum-render's trace: from the frame
// on which it starts the clip to the frame on which the next beat starts its own.
double BeatSecondsInTrace(const fs::path& card, const std::string& clip,
                          const ScratchFolder& scratch) {
  const fs::path trace = scratch.Dir() / "trace.jsonl";
  if (!Shell("cd " + card.string() + " && " + NL_RENDER_PROGRAM + " --quiet --trace " +
             trace.string() + " >/dev/null 2>&1"))
    return -1;
  std::FILE* file = std::fopen(trace.c_str(), "r");
  if (file == nullptr) return -1;
  const std::vector<TraceEvent> events = ReadTrace(file);
  std::fclose(file);
  std::string handle;
  double frameMs = 0, startMs = -1;
  for (const TraceEvent& event : events) {
    if (event.name == "frame") frameMs = static_cast<double>(event.Int("ms"));
    if (event.name != "audio") continue;
    const std::string op = event.Str("op");
    if (op == "BASS_StreamCreateFile" && event.Str("file") == clip)
      handle = event.fields.at("handle");
    if (op != "BASS_StreamPlay") continue;
    if (startMs >= 0) return (frameMs - startMs) / 1000;
    if (event.fields.at("handle") == handle) startMs = frameMs;
  }
  return -1;
}

struct Source {
  const char* name;
  const char* clip;     // as the command is given it
  const char* file;     // in the scratch folder, made by ffmpeg from
  std::string input;    // its sources and
  const char* output;   // its codec options
  double soundSeconds;  // how long it is audible
  bool renderCheck = false;
};

void PrintTo(const Source& source, std::ostream* out) {
  *out << source.name;
}

const std::string kStereoVoice = std::string(kVoiceLike) + "|0.5*" + kVoiceLike;

const Source kSources[] = {
    {"wav_8k_mono", "01tl-Bonjour", "in.wav", Lavfi(kVoiceLike, 3, 8000), "-c:a pcm_s16le", 3,
     true},
    {"wav_48k_stereo", "02rk-Bonjour", "in.wav", Lavfi(kStereoVoice, 2.5, 48000), "-c:a pcm_s24le",
     2.5},
    {"flac", "03tl-tumdonnes.mp3", "in.flac", Lavfi(kVoiceLike, 4, 44100), "-c:a flac", 4},
    {"ogg_opus", "06rk-tiens", "in.ogg", Lavfi(kStereoVoice, 3, 48000), "-c:a libopus", 3},
    {"m4a", "09tl-ablublu", "in.m4a", Lavfi(kVoiceLike, 3, 44100), "-c:a aac", 3},
    {"mp4_video", "10rk-jtavaisdit", "in.mp4",
     "-f lavfi -i color=c=blue:s=64x48:d=3 " + Lavfi(kVoiceLike, 3, 44100),
     "-c:v mpeg4 -c:a aac -shortest", 3},
    {"two_seconds_of_leading_silence",
     "12rk-ou\xc3\xa7"
     "a",
     "in.wav", Lavfi(std::string("if(lt(t\\,2)\\,0\\,") + kVoiceLike + ")", 5, 44100), "", 3, true},
    {"very_quiet", "13tl-dtc", "in.wav", Lavfi(std::string("0.01*") + kVoiceLike, 3, 44100), "", 3},
    {"clipping", "14rk-viens", "in.wav",
     Lavfi(std::string("clip(4*") + kVoiceLike + "\\,-1\\,1)", 3, 44100), "", 3},
    {"song_stereo", "happybday", "in.flac", Lavfi(kStereoVoice, 30, 48000), "-c:a flac", 30},
};

class SoundIntoClip : public testing::TestWithParam<Source> {};

// The clip lasts its sound (plus the short edges the checker lets pass), its MP3 plays exactly as
// long as the program says, it is as loud as the card's voices, and the replaced clip is kept.
TEST_P(SoundIntoClip, LastsTheSoundAtTheVoicesLoudness) {
  const Source& source = GetParam();
  ScratchFolder scratch;
  const fs::path card = CopyOfTheCard(scratch);
  const fs::path input = MakeSound(scratch, source.file, source.input, source.output);
  const CardRun run = RunCard({"sound", card.string(), source.clip, input.string()}, scratch);
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  const std::vector<card::CardFile> named = card::CardFilesNamed(source.clip);
  ASSERT_EQ(named.size(), 1u);
  const card::CardFile& clip = named[0];
  card::SoundReport report;
  {
    card::CardChecker checker(card);
    report = checker.Clip(clip.path.c_str());
  }
  ASSERT_TRUE(report.decoded);
  EXPECT_NEAR(report.seconds - report.leadSilence - report.tailSilence, source.soundSeconds,
              kFrame);
  EXPECT_LE(report.leadSilence, card::kLeadSilenceLimit);
  EXPECT_LE(report.tailSilence, card::kTailSilenceLimit);
  EXPECT_NEAR(PrintedLength(run.out), report.seconds, kFrame) << run.out;
  EXPECT_NEAR(MeasuredLoudness(card / clip.InFolder()), card::kClipLoudness, 1.0);
  EXPECT_NE(run.out.find("The show now lasts"), std::string::npos) << run.out;

  const std::vector<std::string> files = FilesUnder(card / ".replaced");
  const auto kept = std::find_if(files.begin(), files.end(), [&](const std::string& file) {
    return file.ends_with(clip.InFolder().string());
  });
  ASSERT_NE(kept, files.end());
  EXPECT_EQ(ReadAll(card / ".replaced" / *kept), ReadAll(DefaultCard() / clip.InFolder()));

  if (source.renderCheck) {
    EXPECT_NEAR(BeatSecondsInTrace(card, clip.utf8, scratch), report.seconds, kFrame);
  }
}

INSTANTIATE_TEST_SUITE_P(CardSound, SoundIntoClip, testing::ValuesIn(kSources), CaseName{});

enum class Make {
  Empty,
  Truncated,
  HugeWavHeader,
  RandomBytes,
  Folder,
  Fifo,
  Missing,
  Silence,
  VideoWithoutSound,
  TooLongVoice,
  TwoHours,
  TooShort,
  TooLongSong
};

struct BadSound {
  const char* name;
  Make make;
  const char* clip;
  const char* says;  // a part of the message, besides the file's name
};

void PrintTo(const BadSound& bad, std::ostream* out) {
  *out << bad.name;
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// A WAV file (RF64, the WAV of 64-bit sizes) whose header claims 100,000 hours of 8-bit sound at
// 8000 Hz, followed by a minute of noise: read as it claims, it would fill any memory.
std::string WavClaimingHundredThousandHours() {
  auto le = [](std::uint64_t value, int bytes) {
    std::string text;
    for (int i = 0; i < bytes; ++i) text += static_cast<char>(value >> (8 * i));
    return text;
  };
  const std::uint64_t claimed = 100000ull * 3600 * 8000;
  std::string wav = "RF64" + le(0xFFFFFFFF, 4) + "WAVE";
  wav += "ds64" + le(28, 4) + le(claimed + 36, 8) + le(claimed, 8) + le(claimed, 8) + le(0, 4);
  wav += "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) + le(8000, 4) + le(1, 2) + le(8, 2);
  wav += "data" + le(0xFFFFFFFF, 4);
  std::mt19937 noise(7);
  for (int i = 0; i < 60 * 8000; ++i) wav += static_cast<char>(noise());
  return wav;
}

fs::path MakeBadSound(Make make, const ScratchFolder& scratch) {
  const fs::path file = scratch.Dir() / "bad.in";
  std::mt19937 random(22);
  std::string bytes;
  switch (make) {
    case Make::Empty:
      WriteBytes(file, "");
      break;
    case Make::Truncated: {
      const fs::path whole =
          MakeSound(scratch, "whole.m4a", Lavfi(kVoiceLike, 3, 44100), "-c:a aac");
      WriteBytes(file, ReadAll(whole).substr(0, 600));
      break;
    }
    case Make::HugeWavHeader:
      WriteBytes(file, WavClaimingHundredThousandHours());
      break;
    case Make::RandomBytes:
      for (int i = 0; i < 8192; ++i) bytes += static_cast<char>(random());
      WriteBytes(file, bytes);
      break;
    case Make::Folder:
      fs::create_directory(file);
      break;
    case Make::Fifo:
      ::mkfifo(file.c_str(), 0600);
      break;
    case Make::Missing:
      break;
    case Make::Silence:
      return MakeSound(scratch, "silence.wav", Lavfi("0", 3, 44100));
    case Make::VideoWithoutSound:
      return MakeSound(scratch, "video.mp4", "-f lavfi -i color=c=red:s=64x48:d=1", "-c:v mpeg4");
    case Make::TooLongVoice:
      return MakeSound(scratch, "long.flac", Lavfi(kVoiceLike, 25, 22050), "-c:a flac");
    case Make::TwoHours:  // a second of tone, then silence: 1.4 MB of FLAC, 635 MB decoded
      return MakeSound(scratch, "long.flac",
                       Lavfi("if(lt(t\\,1)\\,0.5*sin(2*PI*440*t)\\,0)", 7200, 8000), "-c:a flac");
    case Make::TooShort:
      return MakeSound(scratch, "click.wav", Lavfi("0.5*sin(2*PI*440*t)", 0.05, 22050));
    case Make::TooLongSong:
      return MakeSound(scratch, "long.ogg", Lavfi(kVoiceLike, 200, 44100), "-c:a libopus");
  }
  return file;
}

const BadSound kBadSounds[] = {
    {"empty", Make::Empty, "01tl-Bonjour", "empty"},
    {"truncated", Make::Truncated, "01tl-Bonjour", "not a sound file"},
    {"wav_header_claiming_100000_hours", Make::HugeWavHeader, "01tl-Bonjour", "lasts more than 5"},
    {"random_bytes", Make::RandomBytes, "01tl-Bonjour", "not a sound file"},
    {"folder", Make::Folder, "01tl-Bonjour", "a folder"},
    {"fifo", Make::Fifo, "01tl-Bonjour", "not a regular file"},
    {"missing", Make::Missing, "01tl-Bonjour", "No such file"},
    {"only_silence", Make::Silence, "01tl-Bonjour", "no sound"},
    {"video_without_sound", Make::VideoWithoutSound, "01tl-Bonjour", "no sound"},
    {"voice_of_25_seconds", Make::TooLongVoice, "07tl-aaaaah",
     "ends, 25.0 s; a voice can last at most 20 s"},
    {"a_twentieth_of_a_second", Make::TooShort, "17nopalum", "too little sound"},
    {"two_hours_in_a_small_file", Make::TwoHours, "01tl-Bonjour", "lasts more than 50.0 s"},
    {"song_of_200_seconds", Make::TooLongSong, "happybday",
     "more than 90.0 s; the song can last at most 60 s"},
};

class BadSoundFile : public testing::TestWithParam<BadSound> {};

// Each is named with what is wrong with it; nothing is written, and the memory stays bounded (a
// few hundred megabytes at most, far less than the hours a header may claim would take).
TEST_P(BadSoundFile, IsNamedAndLeavesTheCardAsItWas) {
  ScratchFolder scratch;
  const fs::path card = CopyOfTheCard(scratch);
  const fs::path input = MakeBadSound(GetParam().make, scratch);
  const CardRun run = RunCard({"sound", card.string(), GetParam().clip, input.string()}, scratch);
  EXPECT_EQ(run.exitCode, 1) << run.errors;
  EXPECT_NE(run.errors.find(input.string() + ": "), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find(GetParam().says), std::string::npos) << run.errors;
  EXPECT_EQ(run.out, "");
  EXPECT_LT(run.maxResidentKb, 300 * 1024) << "memory bounded";
  ExpectTheCardAsItWas(card);
}

INSTANTIATE_TEST_SUITE_P(CardSound, BadSoundFile, testing::ValuesIn(kBadSounds), CaseName{});

// A WAV cut in the middle of a sample frame: the sound before the cut becomes the clip.
TEST(CardSound, AWavCutShortGivesTheSoundItHolds) {
  ScratchFolder scratch;
  const fs::path card = CopyOfTheCard(scratch);
  const fs::path whole =
      MakeSound(scratch, "whole.wav", Lavfi(kStereoVoice, 3, 44100), "-c:a pcm_s16le -bitexact");
  const fs::path cut = scratch.Dir() / "cut.wav";
  WriteBytes(cut, ReadAll(whole).substr(0, 44 + 44100 * 4 * 3 / 2 + 2));  // 1.5 s and half a frame
  const CardRun run = RunCard({"sound", card.string(), "16tl-Bonjour2", cut.string()}, scratch);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NEAR(PrintedLength(run.out), 1.5, kFrame) << run.out;
}

TEST(CardSound, AnUnknownClipIsAMistakeThatListsTheClips) {
  ScratchFolder scratch;
  const fs::path card = CopyOfTheCard(scratch);
  const fs::path input = MakeSound(scratch, "in.wav", Lavfi(kVoiceLike, 1, 22050));
  for (const char* name : {"18tl-Aurevoir", "vd-nopalum-fondfrigo", "Sfx"}) {
    const CardRun run = RunCard({"sound", card.string(), name, input.string()}, scratch);
    EXPECT_EQ(run.exitCode, 2) << name;
    EXPECT_NE(run.errors.find(std::string("no clip is named ") + name), std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("01tl-Bonjour, 02rk-Bonjour"), std::string::npos) << run.errors;
  }
  ExpectTheCardAsItWas(card);
}

// A disk that fills while the clip is written, and Ctrl+C while the sound is brought in: the
// card as it was, no temporary file left.
TEST(CardSound, AFullDiskOrAnInterruptionLeavesTheCardAsItWas) {
  ScratchFolder scratch;
  const fs::path card = CopyOfTheCard(scratch);
  const fs::path song = MakeSound(scratch, "song.wav", Lavfi(kStereoVoice, 55, 48000));

  RunLimits fullDisk;
  fullDisk.fileSize = 64000;
  const CardRun full =
      RunCard({"sound", card.string(), "happybday", song.string()}, scratch, fullDisk);
  EXPECT_EQ(full.exitCode, 1) << full.errors;
  EXPECT_NE(full.errors.find("File too large"), std::string::npos) << full.errors;
  ExpectTheCardAsItWas(card);

  RunLimits ctrlC;
  ctrlC.interruptAfterMs = 150;
  const CardRun stopped =
      RunCard({"sound", card.string(), "happybday", song.string()}, scratch, ctrlC);
  EXPECT_EQ(stopped.signal, SIGINT) << stopped.out << stopped.errors;
  ExpectTheCardAsItWas(card);
}

// The default microphone is SDL's disk driver reading a file of raw samples: recorded to the
// clip's limit at once (no delay), its sound, cut from the silence after it, is the clip.
TEST(CardRecord, TheMicrophonesSoundBecomesTheClip) {
  ScratchFolder scratch;
  const fs::path card = CopyOfTheCard(scratch);
  const fs::path raw = MakeSound(scratch, "mic.raw", Lavfi(kVoiceLike, 3, 44100), "-f f32le -ac 1");
  RunLimits disk;
  disk.environment = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILEIN=" + raw.string(),
                      "SDL_DISKAUDIODELAY=0"};
  const CardRun run = RunCard({"record", card.string(), "05tl-habitude"}, scratch, disk);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(run.out.find("Recorded 20.0 s, the longest the clip may be"), std::string::npos)
      << run.out;

  const card::CardFile clip = card::CardFilesNamed("05tl-habitude").at(0);
  card::SoundReport report;
  {
    card::CardChecker checker(card);
    report = checker.Clip(clip.path.c_str());
  }
  EXPECT_NEAR(report.seconds - report.leadSilence - report.tailSilence, 3.0, kFrame);
  EXPECT_LE(report.tailSilence, card::kTailSilenceLimit);
  EXPECT_NEAR(PrintedLength(run.out), report.seconds, kFrame) << run.out;
  EXPECT_NEAR(MeasuredLoudness(card / clip.InFolder()), card::kClipLoudness, 1.0);
}

// Recording in real time, Enter two seconds after the start: the clip is the start of the sound,
// cut where Enter came (how much of it depends on how fast the program started).
TEST(CardRecord, EnterStopsTheRecording) {
  ScratchFolder scratch;
  const fs::path card = CopyOfTheCard(scratch);
  const fs::path raw = MakeSound(scratch, "mic.raw", Lavfi(kVoiceLike, 5, 44100), "-f f32le -ac 1");
  RunLimits disk;
  disk.environment = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILEIN=" + raw.string()};
  disk.enterAfterMs = 2000;
  const CardRun run = RunCard({"record", card.string(), "05tl-habitude"}, scratch, disk);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const double seconds = PrintedLength(run.out);
  EXPECT_GT(seconds, 0.1) << run.out;
  EXPECT_LT(seconds, 4.5) << run.out;
}

TEST(CardRecord, WithoutAMicrophoneSaysSoAndChangesNothing) {
  ScratchFolder scratch;
  const fs::path card = CopyOfTheCard(scratch);
  RunLimits none;
  none.environment = {"SDL_AUDIODRIVER=disk",
                      "SDL_DISKAUDIOFILEIN=" + (scratch.Dir() / "no-such-file").string()};
  const CardRun run = RunCard({"record", card.string(), "happybday"}, scratch, none);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.errors.find("no microphone to record from"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("Sfx/happybday.mp3 was not changed"), std::string::npos) << run.errors;
  ExpectTheCardAsItWas(card);
}

}  // namespace
}  // namespace nl::test
