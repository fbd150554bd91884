// --fail end to end: a fault at the first call of each platform operation that the show reaches
// changes the run (the show ends with its message box, or the operation's own effect shows in
// the trace), and a --fail that names an operation or a code nopalum-render does not know is a
// command-line mistake. The run without a fault that each case compares with is rendered once per
// test run by the first_seconds fixture (tests/show/scenarios.h).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/show/render_run.h"
#include "tests/show/scenarios.h"
#include "tests/show/show_trace.h"
#include "tests/support/case_name.h"

namespace {
using nl::test::Render;
using nl::test::RenderResult;
using nl::test::RenderRun;
using nl::test::ShowTrace;

// A fault's run is played as the fixture's run without one: the same Escape, and the pictures
// over the first seconds only.
RenderResult RenderWithFault(const std::string& fault, const std::filesystem::path& frames = {}) {
  RenderRun run;
  run.escapeAtMs = {frames.empty() ? nl::test::kFirstSecondsEscapeMs
                                   : nl::test::kFirstPicturesEscapeMs};
  run.faults = {fault};
  run.frames = frames;
  return Render(run);
}

const ShowTrace& PlainShow() {
  static const ShowTrace show =
      nl::test::ReadShow(nl::test::ReadScenario(nl::test::kFirstSeconds).trace);
  return show;
}

// A hash of each picture in `dir`, in the order of their names.
std::vector<std::size_t> PictureHashes(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  std::error_code missing;
  std::vector<fs::path> files(fs::directory_iterator(dir, missing), fs::directory_iterator{});
  std::sort(files.begin(), files.end());
  std::vector<std::size_t> hashes;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    hashes.push_back(std::hash<std::string>{}(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())));
  }
  return hashes;
}

// A hash of each picture presented with `fault` until the first pictures' Escape, in order.
std::vector<std::size_t> PresentedPictures(const std::string& fault) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "nl-fault-frames-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  const fs::path dir = pattern;
  RenderWithFault(fault, dir);
  std::vector<std::size_t> hashes = PictureHashes(dir);
  fs::remove_all(dir);
  return hashes;
}

// The error the trace gives for the first call of an audio library operation, or -1.
std::int64_t FirstAudioError(const RenderResult& result, const std::string& operation) {
  for (const nl::test::TraceEvent& event : nl::test::EventsNamed(result.trace, "audio")) {
    if (event.Str("op") == operation) return event.Int("error");
  }
  return -1;
}

enum class Effect {
  Message,         // the show ends with a message box that starts with `message`, exit code 0
  AudioError,      // the operation's audio event carries the injected error; the show goes on
  FirstWaitCut,    // the first wait for a cue ends at once, so the second cue starts sooner
  PictureChanged,  // a picture is not drawn: the presented frames differ; the show goes on
  ReferenceKept,   // a failed Release keeps its object: nothing the show sees changes
};

struct FaultCase {
  const char* name;  // of the case
  const char* fault;
  Effect effect;
  const char* message = "";    // Effect::Message
  const char* operation = "";  // Effect::AudioError
  int code = 0;                // Effect::AudioError
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c) {
  return out << c.fault;
}

class FaultAtFirstCall : public testing::TestWithParam<FaultCase> {};

// The object a failed Release keeps is never given back; under the sanitizers that run is
// expected to leak it.
class LeaksAllowed {
 public:
  explicit LeaksAllowed(bool allowed) : allowed_(allowed) {
    if (allowed_) ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  }
  ~LeaksAllowed() {
    if (allowed_) ::unsetenv("ASAN_OPTIONS");
  }
  LeaksAllowed(const LeaksAllowed&) = delete;
  LeaksAllowed& operator=(const LeaksAllowed&) = delete;

 private:
  bool allowed_;
};

TEST_P(FaultAtFirstCall, ChangesTheRun) {
  const FaultCase& c = GetParam();
  const RenderResult result = [&c] {
    LeaksAllowed leaks(c.effect == Effect::ReferenceKept);
    return RenderWithFault(c.fault);
  }();
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  const ShowTrace show = nl::test::ReadShow(result.trace);
  EXPECT_EQ(show.exitCode, 0);
  const ShowTrace& plain = PlainShow();
  ASSERT_TRUE(plain.messages.empty());
  ASSERT_GE(plain.cues.size(), 2u);
  switch (c.effect) {
    case Effect::Message:
      ASSERT_EQ(show.messages.size(), 1u);
      EXPECT_EQ(show.messages[0].rfind(c.message, 0), 0u) << show.messages[0];
      EXPECT_LT(show.frames.size(), plain.frames.size());
      break;
    case Effect::AudioError:
      EXPECT_TRUE(show.messages.empty());
      EXPECT_EQ(FirstAudioError(result, c.operation), c.code);
      break;
    case Effect::FirstWaitCut:
      EXPECT_TRUE(show.messages.empty());
      ASSERT_GE(show.cues.size(), 2u);
      EXPECT_LT(show.cues[1].framesBefore, plain.cues[1].framesBefore);
      break;
    case Effect::PictureChanged: {
      EXPECT_TRUE(show.messages.empty());
      EXPECT_EQ(show.frames.size(), plain.frames.size());
      const std::vector<std::size_t> plainPictures =
          PictureHashes(nl::test::ScenarioFrames(nl::test::kFirstPictures));
      ASSERT_FALSE(plainPictures.empty());
      EXPECT_NE(PresentedPictures(c.fault), plainPictures);
      break;
    }
    case Effect::ReferenceKept:
      EXPECT_TRUE(show.messages.empty());
      EXPECT_EQ(show.frames.size(), plain.frames.size());
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Show, FaultAtFirstCall,
    testing::Values(
        FaultCase{"RegisterClassA", "RegisterClassA:1:0", Effect::Message,
                  "Unable to create the window"},
        FaultCase{"CreateWindowExA", "CreateWindowExA:1:0", Effect::Message,
                  "Unable to create the window"},
        FaultCase{"DirectDrawCreateEx", "DirectDrawCreateEx:1:DDERR_NODIRECTDRAWHW",
                  Effect::Message, "Unable To Create the DDraw Object\nDDERR_NODIRECTDRAWHW"},
        FaultCase{"SetCooperativeLevel", "SetCooperativeLevel:1:DDERR_EXCLUSIVEMODEALREADYSET",
                  Effect::Message,
                  "Unable to Set The Correct Cooperative Level\nDDERR_EXCLUSIVEMODEALREADYSET"},
        FaultCase{"SetDisplayMode", "SetDisplayMode:1:DDERR_INVALIDMODE", Effect::Message,
                  "Unable To Set the Display Mode.\nDDERR_INVALIDMODE"},
        FaultCase{"CreateSurface", "CreateSurface:1:DDERR_OUTOFVIDEOMEMORY", Effect::Message,
                  "Unable To Create The Primary Surface.\nDDERR_OUTOFVIDEOMEMORY"},
        FaultCase{"GetAttachedSurface", "GetAttachedSurface:1:DDERR_NOTFOUND", Effect::Message,
                  "Unable To Get The BackBuffer.\nDDERR_NOTFOUND"},
        FaultCase{"GetSurfaceDesc", "GetSurfaceDesc:1:DDERR_SURFACELOST", Effect::Message,
                  "Unable to Get Surface Descriptor.\nDDERR_SURFACELOST"},
        FaultCase{"SetColorKey", "SetColorKey:1:DDERR_SURFACELOST", Effect::Message,
                  "Unable to Set the colorkey.\nDDERR_SURFACELOST"},
        FaultCase{"ReleaseDC", "ReleaseDC:1:DDERR_NODC", Effect::Message,
                  "LoadJPG : Can't Release The DC"},
        FaultCase{"Blt", "Blt:1:DDERR_SURFACELOST", Effect::Message,
                  "Blt : Can't Blit.\nDDERR_SURFACELOST"},
        FaultCase{"BltFast", "BltFast:1:0x887601C2", Effect::Message,
                  "BltFastSprite: Can't Blit\nError is: DDERR_SURFACELOST"},
        FaultCase{"Flip", "Flip:1:DDERR_SURFACEBUSY", Effect::Message,
                  "Can't Flip the Surface.\nDDERR_SURFACEBUSY"},
        FaultCase{"BASS_Init", "BASS_Init:1:BASS_ERROR_DRIVER", Effect::Message,
                  "Unable to init Bass Engine"},
        FaultCase{"BASS_StreamCreateFile", "BASS_StreamCreateFile:1:BASS_ERROR_FILEOPEN",
                  Effect::Message, "POUET!1"},
        FaultCase{"BASS_StreamCreateFileOtherError", "BASS_StreamCreateFile:1:41",
                  Effect::AudioError, "", "BASS_StreamCreateFile", 41},
        FaultCase{"BASS_MusicLoad", "BASS_MusicLoad:1:BASS_ERROR_FILEFORM", Effect::AudioError, "",
                  "BASS_MusicLoad", 41},
        FaultCase{"BASS_MusicPlay", "BASS_MusicPlay:1:5", Effect::AudioError, "", "BASS_MusicPlay",
                  5},
        FaultCase{"BASS_StreamPlay", "BASS_StreamPlay:1:0x5", Effect::AudioError, "",
                  "BASS_StreamPlay", 5},
        FaultCase{"BASS_ChannelIsActive", "BASS_ChannelIsActive:1:BASS_ERROR_HANDLE",
                  Effect::FirstWaitCut},
        FaultCase{"LocalAlloc", "LocalAlloc:1:0", Effect::Message, "Unable to load the JPG File"},
        FaultCase{"GetDC", "GetDC:1:DDERR_CANTCREATEDC", Effect::PictureChanged},
        FaultCase{"StretchDIBits", "StretchDIBits:1:0", Effect::PictureChanged},
        FaultCase{"Release", "Release:1:0", Effect::ReferenceKept}),
    nl::test::CaseName{});

struct RefusedFault {
  const char* name;
  const char* fault;
  const char* message;  // a part of what nopalum-render says
};

std::ostream& operator<<(std::ostream& out, const RefusedFault& c) {
  return out << c.fault;
}

class RefusedFailOption : public testing::TestWithParam<RefusedFault> {};

TEST_P(RefusedFailOption, IsACommandLineMistake) {
  RenderRun run;
  run.faults = {GetParam().fault};
  RenderResult result = Render(run);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.errors.find(GetParam().message), std::string::npos) << result.errors;
  EXPECT_TRUE(result.trace.empty());  // refused before the show starts
}

INSTANTIATE_TEST_SUITE_P(
    Show, RefusedFailOption,
    testing::Values(RefusedFault{"UnknownOperation", "Blit:1:DDERR_GENERIC",
                                 "unknown operation \"Blit\""},
                    RefusedFault{"OperationInTheWrongCase", "blt:1:5", "unknown operation \"blt\""},
                    RefusedFault{"UnknownDirectDrawResult", "Blt:1:DDERR_NOSUCHTHING",
                                 "unknown error code \"DDERR_NOSUCHTHING\""},
                    RefusedFault{"UnknownAudioError", "BASS_Init:1:BASS_ERROR_NOSUCHTHING",
                                 "unknown error code \"BASS_ERROR_NOSUCHTHING\""},
                    RefusedFault{"NotANumber", "Blt:1:12ab", "not an error code \"12ab\""},
                    RefusedFault{"NoCallNumber", "Blt::5", "not a call number"},
                    RefusedFault{"NotThreeParts", "Blt", "not OP:N:CODE"}),
    nl::test::CaseName{});

}  // namespace
