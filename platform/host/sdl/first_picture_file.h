// For the tests of the real-window programs: with NOPALUM_FIRST_PICTURE=FILE in the environment,
// the first picture handed to the SDL host is written to FILE as a binary PPM (P6, 8 bits a
// channel), so that a test can compare it pixel for pixel with what the headless render gives.
// Writing happens once per process, on the program's thread, and a failure is only reported on
// stderr: the show plays on either way.
#pragma once

#include <cstdint>

namespace nl::host {

// Writes the picture (XRGB8888, pitch in bytes) when the variable is set and no picture was
// written yet by this process.
void KeepFirstPictureIfAsked(const std::uint32_t* pixels, int width, int height, int pitchBytes);

}  // namespace nl::host
