// What every loader fuzz target needs: a quiet headless host (message boxes answered, not
// printed), the software DirectDraw object, and one scratch file that each input is written to,
// since the loaders read files by path.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nl::fuzz {

// Set up once; returns the path of the scratch file holding this input.
const char* WriteInput(const std::uint8_t* data, std::size_t size);

// Pictures larger than this are not given to the loaders: they would only measure memory.
constexpr std::uint64_t kMaxPixels = 4u << 20;

}  // namespace nl::fuzz
