// For the tests of the real-window programs: the first picture handed to the SDL host is written
// to the file its settings name as a binary PPM (P6, 8 bits a
// channel), so that a test can compare it pixel for pixel with what the headless render gives.
// Writing happens once per process, on the program's thread, and a failure is only reported on
// stderr: the show plays on either way.
#pragma once

#include <cstdint>
#include <string>

namespace nl::host {

// Writes the picture (XRGB8888, pitch in bytes) to `path` unless it is "" or a picture was
// written yet by this process.
void KeepFirstPictureIfAsked(const std::string& path, const std::uint32_t* pixels, int width,
                             int height, int pitchBytes);

}  // namespace nl::host
