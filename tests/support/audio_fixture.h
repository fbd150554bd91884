// The sound fixtures of the audio library's tests (tests/platform/audio/data), which the sound
// bank's and the SDL sound output's tests play too, and the clips made for them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/audio/bass.h"
#include "tests/support/audio_library.h"

namespace nl::test {

inline std::string SoundFixture(const char* name) {
  return std::string(NL_SOURCE_DIR "/tests/platform/audio/data/") + name;
}

// Both tone clips last exactly half a second, which is this many frames at 44100 Hz.
constexpr std::uint32_t kToneFrames = 22050;

inline HSTREAM OpenStream(const char* fixture) {
  return BASS_StreamCreateFile(FALSE, SoundFixture(fixture).c_str(), 0, 0, BASS_MP3_SETPOS);
}

}  // namespace nl::test
