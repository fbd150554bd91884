// The library's operations at their surface: results, error codes, handles.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

#include "platform/audio/bass.h"
#include "platform/diag/faults.h"
#include "platform/host/headless/headless_host.h"
#include "platform/runtime/installed_host.h"
#include "tests/support/audio_fixture.h"

namespace nl::test {
namespace {

// Drives the BASS calls through their public functions alone and checks each outcome by its return
// value and by the error code read straight after it. Some tests install a host and call BASS_Init
// and BASS_Free by hand because starting and stopping is what they examine; the rest let LibraryOn
// do both. The library and the installed host are process-wide, so a test has to free the one and
// uninstall the other before it ends, or the next test starts from the wrong state.
struct Call {
  const char* name;
  std::function<DWORD()> run;
};

TEST(BassLibrary, EveryOperationFailsWithInitBeforeInit) {
  // Both strings must outlive the table, because the lambdas below capture them by reference and
  // take c_str() only when run.
  const std::string xm = SoundFixture("tiny.xm"), mp3 = SoundFixture("tone_44100_stereo.mp3");
  const Call calls[] = {
      {"Start", [] { return DWORD(BASS_Start()); }},
      {"Stop", [] { return DWORD(BASS_Stop()); }},
      {"Free", [] { return DWORD(BASS_Free()); }},
      {"MusicLoad", [&] { return BASS_MusicLoad(FALSE, xm.c_str(), 0, 0, 5); }},
      {"StreamCreateFile", [&] { return BASS_StreamCreateFile(FALSE, mp3.c_str(), 0, 0, 0); }},
      {"MusicPlay", [] { return DWORD(BASS_MusicPlay(1)); }},
      {"StreamPlay", [] { return DWORD(BASS_StreamPlay(1, FALSE, 0)); }},
      {"ChannelIsActive", [] { return BASS_ChannelIsActive(1); }},
  };
  for (const Call& call : calls) {
    SCOPED_TRACE(call.name);
    // Zero stands for FALSE, for no handle and for a stopped channel alike, which is why the error
    // code is checked as well.
    EXPECT_EQ(call.run(), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
  }
}

TEST(BassLibrary, InitWithoutASoundDeviceReturnsZero) {
  host::HeadlessHost host;
  host.SetAudioAvailable(false);
  nl::runtime::InstallHost(&host);
  EXPECT_FALSE(BASS_Init(0, 44100, BASS_DEVICE_NOSYNC, nullptr));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DRIVER);
  // A failed BASS_Init leaves the library unstarted, so the code moves from the driver error to
  // the init error and no BASS_Free is needed.
  EXPECT_FALSE(BASS_Start());
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
  nl::runtime::InstallHost(nullptr);
}

TEST(BassLibrary, InitFailsWhenTheFaultIsInjected) {
  host::HeadlessHost host;
  nl::runtime::InstallHost(&host);
  diag::InjectFault("BASS_Init", 1, BASS_ERROR_DRIVER);
  EXPECT_FALSE(BASS_Init(0, 44100, BASS_DEVICE_NOSYNC, nullptr));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DRIVER);
  diag::ClearFaults();
  // Success here also shows that the failed attempt left nothing half started, which would have
  // given BASS_ERROR_ALREADY.
  EXPECT_TRUE(BASS_Init(0, 44100, BASS_DEVICE_NOSYNC, nullptr));
  EXPECT_TRUE(BASS_Free());
  nl::runtime::InstallHost(nullptr);
}

TEST(BassLibrary, InitTwiceFailsAndFreeTwiceDoesNoHarm) {
  host::HeadlessHost host;
  nl::runtime::InstallHost(&host);
  ASSERT_TRUE(BASS_Init(0, 44100, BASS_DEVICE_NOSYNC, nullptr));
  EXPECT_FALSE(BASS_Init(0, 44100, BASS_DEVICE_NOSYNC, nullptr));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
  // The refused second BASS_Init must not disturb the running library: it can still be stopped and
  // freed once.
  EXPECT_TRUE(BASS_Stop());
  EXPECT_TRUE(BASS_Free());
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
  EXPECT_FALSE(BASS_Free());
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
  // And the library starts again afterwards.
  EXPECT_TRUE(BASS_Init(0, 44100, BASS_DEVICE_NOSYNC, nullptr));
  EXPECT_TRUE(BASS_Free());
  nl::runtime::InstallHost(nullptr);
}

TEST(BassLibrary, ErrorCodeIsPerThreadAndReadingKeepsIt) {
  host::HeadlessHost host;
  // Declared after the host so that it is destroyed first, freeing the library while the host
  // still exists.
  LibraryOn library(host);
  EXPECT_EQ(OpenStream("no-such-clip.mp3"), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
  // The second read gives the same code, so reading does not reset it.
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
  // Starts at a value other than BASS_OK, so the check below passes only if the new thread really
  // stored its own code.
  int otherThread = -1;
  std::thread([&] { otherThread = BASS_ErrorGetCode(); }).join();
  EXPECT_EQ(otherThread, BASS_OK);
  EXPECT_NE(OpenStream("tone_44100_stereo.mp3"), 0u);
  // A successful call overwrites the earlier file error on this thread.
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
}

struct BadFile {
  const char* fixture;
  int code;
};

// A file that cannot be opened and one that opens but holds no MP3 get different codes; tiny.xm is
// the valid module used elsewhere, refused here for its format.
TEST(BassLibrary, StreamsThatCannotBeMadeGiveZeroAndTheirCode) {
  host::HeadlessHost host;
  LibraryOn library(host);
  const BadFile cases[] = {
      {"missing.mp3", BASS_ERROR_FILEOPEN},
      {"garbage.mp3", BASS_ERROR_FILEFORM},
      {"empty.bin", BASS_ERROR_FILEFORM},
      {"tiny.xm", BASS_ERROR_FILEFORM},
  };
  for (const BadFile& bad : cases) {
    SCOPED_TRACE(bad.fixture);
    EXPECT_EQ(OpenStream(bad.fixture), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), bad.code);
  }
  const std::string clip = SoundFixture("tone_44100_stereo.mp3");
  EXPECT_EQ(BASS_StreamCreateFile(TRUE, clip.c_str(), 0, 0, 0), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
  EXPECT_EQ(BASS_StreamCreateFile(FALSE, nullptr, 0, 0, 0), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
}

TEST(BassLibrary, MusicThatCannotBeLoadedGivesZeroAndItsCode) {
  host::HeadlessHost host;
  LibraryOn library(host);
  const BadFile cases[] = {
      {"missing.xm", BASS_ERROR_FILEOPEN},
      {"garbage.xm", BASS_ERROR_FILEFORM},
      {"empty.bin", BASS_ERROR_FILEFORM},
      {"tone_44100_stereo.mp3", BASS_ERROR_FILEFORM},
  };
  for (const BadFile& bad : cases) {
    SCOPED_TRACE(bad.fixture);
    EXPECT_EQ(BASS_MusicLoad(FALSE, SoundFixture(bad.fixture).c_str(), 0, 0, 5), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), bad.code);
  }
}

TEST(BassLibrary, OutOfMemoryIsReportedAsItsOwnCode) {
  host::HeadlessHost host;
  LibraryOn library(host);
  // The clip opens normally in other tests, so the memory error can come only from the injected
  // fault.
  diag::InjectFault("BASS_StreamCreateFile", 1, BASS_ERROR_MEM);
  EXPECT_EQ(OpenStream("tone_44100_stereo.mp3"), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_MEM);
  diag::ClearFaults();
}

TEST(BassLibrary, HandlesAreUniqueAndNeverComeBack) {
  host::HeadlessHost host;
  std::set<DWORD> seen;
  HSTREAM oldStream = 0;
  {
    LibraryOn library(host);
    seen.insert(BASS_MusicLoad(FALSE, SoundFixture("tiny.xm").c_str(), 0, 0, 5));
    for (int i = 0; i < 18; ++i) seen.insert(OpenStream("tone_22050_mono.mp3"));
    oldStream = *seen.rbegin();
    // One module and 18 streams make 19 handles; a repeated handle would collapse in the set and
    // leave fewer.
    EXPECT_EQ(seen.size(), 19u);
    EXPECT_EQ(seen.count(0), 0u);
  }
  // The block above has freed the first library, so this one starts anew on the same host and must
  // still not reuse a handle.
  LibraryOn library(host);
  HSTREAM fresh = OpenStream("tone_22050_mono.mp3");
  EXPECT_EQ(seen.count(fresh), 0u);
  EXPECT_EQ(seen.count(0), 0u);
  // A handle from before BASS_Free names nothing now.
  EXPECT_FALSE(BASS_StreamPlay(oldStream, FALSE, 0));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
  // An unknown handle reads as stopped, just like an idle channel; only the error code tells them
  // apart.
  EXPECT_EQ(BASS_ChannelIsActive(oldStream), BASS_ACTIVE_STOPPED);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST(BassLibrary, PlayWantsAHandleOfItsOwnKind) {
  host::HeadlessHost host;
  LibraryOn library(host);
  HMUSIC music = BASS_MusicLoad(FALSE, SoundFixture("tiny.xm").c_str(), 0, 0, 5);
  HSTREAM stream = OpenStream("tone_44100_stereo.mp3");
  ASSERT_NE(music, 0u);
  ASSERT_NE(stream, 0u);
  EXPECT_FALSE(BASS_StreamPlay(music, FALSE, 0));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
  EXPECT_FALSE(BASS_MusicPlay(stream));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
  EXPECT_FALSE(BASS_StreamPlay(0, FALSE, 0));
  EXPECT_EQ(BASS_ChannelIsActive(0), BASS_ACTIVE_STOPPED);
  // Created but not played yet: not active.
  EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
  // BASS_OK confirms that the stream handle is valid and merely idle, and that the query cleared
  // the earlier handle error.
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
}

}  // namespace
}  // namespace nl::test
