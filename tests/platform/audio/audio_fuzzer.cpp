// Fuzzes the audio library with hostile files: each input is written to a file, opened as an
// MP3 stream (NL_FUZZ_MP3) or loaded as the music module, played, and mixed for a short stretch.
// Failures must come back as a zero handle with an error code.
#include <cstdint>

#include "platform/audio/bass.h"
#include "platform/runtime/installed_host.h"
#include "tests/fuzz/scratch_file.h"
#include "tests/support/recording_host.h"

namespace {

constexpr std::uint32_t kBlock = 1024;
constexpr std::uint32_t kStretch = 2 * kBlock;  // about 46 ms: past the first frames and rows

// The library on a host that throws away what it mixes, started once per process.
class FuzzWorld {
 public:
  FuzzWorld() {
    nl::runtime::InstallHost(&host_);
    BASS_Init(0, 44100, BASS_DEVICE_NOSYNC, nullptr);
  }
  const char* Write(const std::uint8_t* data, std::size_t size) {
    return scratch_.Write(data, size);
  }
  // Each input starts from an empty library. The library has no call that frees one channel, so
  // an input that left one behind is followed by a new library (a freed one takes every channel
  // with it); a refused input keeps the library it found.
  void Restart() {
    BASS_Free();
    BASS_Init(0, 44100, BASS_DEVICE_NOSYNC, nullptr);
  }
  void MixStretch() {
    for (std::uint32_t done = 0; done < kStretch; done += kBlock) {
      host_.Mix(kBlock);
      host_.Forget();
    }
  }

 private:
  nl::test::RecordingHost host_;
  nl::fuzz::ScratchFile scratch_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuzzWorld world;
  const char* path = world.Write(data, size);
#ifdef NL_FUZZ_MP3
  DWORD channel = BASS_StreamCreateFile(FALSE, path, 0, 0, BASS_MP3_SETPOS);
  if (channel != 0) BASS_StreamPlay(channel, FALSE, 0);
#else
  DWORD channel = BASS_MusicLoad(FALSE, path, 0, 0, BASS_MUSIC_RAMP | BASS_MUSIC_LOOP);
  if (channel != 0) BASS_MusicPlay(channel);
#endif
  if (channel == 0 && BASS_ErrorGetCode() == BASS_OK) __builtin_trap();  // a failure must say so
  if (channel == 0) return 0;
  world.MixStretch();
  world.Restart();
  return 0;
}
