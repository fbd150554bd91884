// The audio library started on a host for the length of a test, for every test that plays
// sound (the audio library's own tests and the card's).
#pragma once

#include <gtest/gtest.h>

#include "platform/audio/bass.h"
#include "platform/runtime/installed_host.h"

namespace nl::test {

// Installs `host`, starts the library on it and frees it at the end of the test.
class LibraryOn {
 public:
  explicit LibraryOn(host::Host& host) {
    nl::runtime::InstallHost(&host);
    EXPECT_TRUE(BASS_Init(0, 44100, BASS_DEVICE_NOSYNC, nullptr));
  }
  ~LibraryOn() {
    BASS_Free();
    nl::runtime::InstallHost(nullptr);
  }
  LibraryOn(const LibraryOn&) = delete;
  LibraryOn& operator=(const LibraryOn&) = delete;
};

}  // namespace nl::test
