// Shared set-up of the audio tests: the fixture files, and a library started on a host.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/audio/bass.h"
#include "platform/host/host.h"

namespace nl::test {

inline std::string Fixture(const char* name) {
  return std::string(NL_TEST_DATA_DIR "/") + name;
}

// Both tone clips last exactly half a second, which is this many frames at 44100 Hz.
constexpr std::uint32_t kToneFrames = 22050;

// Installs `host`, starts the library on it and frees it at the end of the test.
class LibraryOn {
 public:
  explicit LibraryOn(host::Host& host) {
    host::Install(&host);
    EXPECT_TRUE(BASS_Init(0, 44100, BASS_DEVICE_NOSYNC, nullptr));
  }
  ~LibraryOn() {
    BASS_Free();
    host::Install(nullptr);
  }
  LibraryOn(const LibraryOn&) = delete;
  LibraryOn& operator=(const LibraryOn&) = delete;
};

inline HSTREAM OpenStream(const char* fixture) {
  return BASS_StreamCreateFile(FALSE, Fixture(fixture).c_str(), 0, 0, BASS_MP3_SETPOS);
}

}  // namespace nl::test
