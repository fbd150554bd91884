// CreateSoundBank over a folder of clips: which handles it fills, in which order, and which
// failures stop the show.
#include "show/sound_bank.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/error.h"
#include "platform/diag/faults.h"
#include "platform/diag/trace.h"
#include "platform/host/headless/headless_host.h"
#include "platform/runtime/installed_host.h"
#include "tests/support/audio_fixture.h"
#include "tests/support/card_files.h"

namespace nl::test {
namespace {

namespace fs = std::filesystem;

// The tests run CreateSoundBank inside a temporary folder that holds one copied tone per entry of
// kBank, then compare the global handles and the trace with that table. The fixture sets up the
// folder, the host, the library and the trace, and takes them down again after each test. The
// order of the table matters: the nth stream in the trace is paired with the nth entry, and entry
// 0 is the clip whose failure can end in an exception.
struct BankClip {
  HSTREAM* handle;
  const char* file;  // under Sfx/, as stored on disk (UTF-8)
};

// In the order CreateSoundBank creates them.
const BankClip kBank[] = {
    {&sfx01, "01tl-Bonjour.mp3"},
    {&sfx03, "03tl-tumdonnes.mp3"},
    {&sfx05, "05tl-habitude.mp3"},
    {&sfx07, "07tl-aaaaah.mp3"},
    {&sfx08, "08tl-glups.mp3"},
    {&sfx09, "09tl-ablublu.mp3"},
    {&sfx11, "11tl-jpeuxyaller.mp3"},
    {&sfx13, "13tl-dtc.mp3"},
    {&sfx16, "16tl-Bonjour2.mp3"},
    {&sfx15, "15bebetes-Bonjour.mp3"},
    {&sfx02, "02rk-Bonjour.mp3"},
    {&sfx04, "04rk-1peutrop.mp3"},
    {&sfx06, "06rk-tiens.mp3"},
    {&sfx10, "10rk-jtavaisdit.mp3"},
    {&sfx12, nl::test::kCedillaClipNameUtf8},
    {&sfx14, "14rk-viens.mp3"},
    {&sfx17, "17nopalum.mp3"},
    {&sfxHappyBday, "happybday.mp3"},
};

// The number the trace gives after `"key":` on a line, or -1.
long long TraceNumber(const std::string& line, const std::string& key) {
  std::size_t at = line.find("\"" + key + "\":");
  // Skips the key, its two quotes and the colon, so 6 + 3 = 9 characters for "handle"; stoll then
  // stops at the first character that is not part of the number.
  return at == std::string::npos ? -1 : std::stoll(line.substr(at + key.size() + 3));
}

class SoundBank : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("nl-sound-bank-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Sfx");
    fs::create_directories(dir_ / "Music");
    fs::copy_file(SoundFixture("tiny.xm"), dir_ / "Music" / "goiter.xm");
    for (const BankClip& clip : kBank) {
      fs::copy_file(SoundFixture("tone_22050_mono.mp3"), dir_ / "Sfx" / clip.file);
      *clip.handle = 0;
    }
    previousDir_ = fs::current_path();
    // Relative paths such as Music\goiter.xm are looked up from here, so the move must come before
    // any clip is opened.
    fs::current_path(dir_);
    nl::runtime::InstallHost(&host_);
    ASSERT_TRUE(BASS_Init(0, 44100, BASS_DEVICE_NOSYNC, nullptr));
    trace_ = std::tmpfile();
    diag::TraceTo(trace_);
  }

  void TearDown() override {
    // The trace is detached before its file is closed, so that nothing writes to a closed stream.
    diag::TraceTo(nullptr);
    std::fclose(trace_);
    // A fault set by one test must not reach the next.
    diag::ClearFaults();
    BASS_Free();
    nl::runtime::InstallHost(nullptr);
    fs::current_path(previousDir_);
    fs::remove_all(dir_);
  }

  // The message CreateSoundBank threw, or "" when it returned.
  static std::string CreateBank() {
    try {
      CreateSoundBank();
    } catch (const QN_Error& error) {
      return error.message;
    }
    return "";
  }

  // The trace lines of the streams created so far.
  std::vector<std::string> StreamsCreated() {
    // The same stream is written by the trace and read here, and C requires a flush or a seek
    // between the two. Reading on to the end leaves the position where later trace lines belong.
    std::fflush(trace_);
    std::rewind(trace_);
    std::vector<std::string> lines;
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, trace_) != nullptr) {
      std::string line = buffer;
      if (line.find("BASS_StreamCreateFile") != std::string::npos) lines.push_back(line);
    }
    return lines;
  }

  void Remove(const char* file) { fs::remove(dir_ / "Sfx" / file); }

  host::HeadlessHost host_;
  fs::path dir_, previousDir_;
  std::FILE* trace_ = nullptr;
};

TEST_F(SoundBank, OpensEighteenDistinctStreamsBesideTheMusic) {
  HMUSIC music = BASS_MusicLoad(FALSE, "Music\\goiter.xm", 0, 0, BASS_MUSIC_RAMP | BASS_MUSIC_LOOP);
  ASSERT_NE(music, 0u);
  EXPECT_EQ(CreateBank(), "");
  // The music handle goes in first, so 1 + 18 distinct values make 19; a stream that shared a
  // handle with another or with the music would lower the count.
  std::set<DWORD> handles{music};
  for (const BankClip& clip : kBank) {
    SCOPED_TRACE(clip.file);
    EXPECT_NE(*clip.handle, 0u);
    handles.insert(*clip.handle);
  }
  EXPECT_EQ(handles.size(), 19u);
}

TEST_F(SoundBank, CreatesEachClipInItsOrderIntoItsOwnHandle) {
  ASSERT_EQ(CreateBank(), "");
  std::vector<std::string> created = StreamsCreated();
  ASSERT_EQ(created.size(), std::size(kBank));
  for (std::size_t i = 0; i < created.size(); ++i) {
    std::string stem = std::string(kBank[i].file).substr(0, 7);
    SCOPED_TRACE(stem);
    EXPECT_NE(created[i].find(stem), std::string::npos) << created[i];
    // Catches two clips loaded into each other's handles, which a check for non-zero would miss.
    EXPECT_EQ(TraceNumber(created[i], "handle"), static_cast<long long>(*kBank[i].handle));
  }
}

TEST_F(SoundBank, MissingFirstClipStopsTheShowWithPouet1) {
  Remove(kBank[0].file);
  EXPECT_EQ(CreateBank(), "POUET!1");
  // The failed attempt is traced as well, so one line means that no second clip was tried.
  EXPECT_EQ(StreamsCreated().size(), 1u);
  for (const BankClip& clip : kBank) EXPECT_EQ(*clip.handle, 0u) << clip.file;
}

TEST_F(SoundBank, OutOfMemoryOnTheFirstClipStopsTheShowWithPouet2) {
  // The clip is still on disk here, so the failure comes from the injected error alone.
  diag::InjectFault("BASS_StreamCreateFile", 1, BASS_ERROR_MEM);
  EXPECT_EQ(CreateBank(), "POUET!2");
  EXPECT_EQ(StreamsCreated().size(), 1u);
  for (const BankClip& clip : kBank) EXPECT_EQ(*clip.handle, 0u) << clip.file;
}

TEST_F(SoundBank, AFirstClipThatIsNotAudioIsPassedOverSilently) {
  // SetUp has already put a tone under this name, and copy_file would fail without the overwrite
  // option.
  fs::copy_file(SoundFixture("garbage.mp3"), dir_ / "Sfx" / kBank[0].file,
                fs::copy_options::overwrite_existing);
  EXPECT_EQ(CreateBank(), "");
  EXPECT_EQ(sfx01, 0u);
  // This is the last clip in the table, so a handle here shows that the bank was filled to its
  // end.
  EXPECT_NE(sfxHappyBday, 0u);
}

TEST_F(SoundBank, AnyOtherMissingClipLeavesOnlyItsHandleEmpty) {
  // Starts at 1 because a missing entry 0 throws instead of leaving an empty handle.
  for (std::size_t missing = 1; missing < std::size(kBank); ++missing) {
    SCOPED_TRACE(kBank[missing].file);
    // Handles left from the previous pass would hide a clip that was not opened in this one.
    for (const BankClip& clip : kBank) *clip.handle = 0;
    BASS_Free();  // a fresh library for each run, as at start-up
    ASSERT_TRUE(BASS_Init(0, 44100, BASS_DEVICE_NOSYNC, nullptr));
    fs::rename(dir_ / "Sfx" / kBank[missing].file, dir_ / "aside.mp3");
    EXPECT_EQ(CreateBank(), "");
    fs::rename(dir_ / "aside.mp3", dir_ / "Sfx" / kBank[missing].file);
    for (std::size_t i = 0; i < std::size(kBank); ++i) {
      // Compares two truth values: the handle must be zero at the missing index and non-zero at
      // the other 17.
      EXPECT_EQ(*kBank[i].handle == 0, i == missing) << kBank[i].file;
    }
  }
}

}  // namespace
}  // namespace nl::test
