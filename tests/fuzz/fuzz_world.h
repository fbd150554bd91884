// What every loader fuzz target needs: a quiet headless host (message boxes answered, not
// printed), the software DirectDraw object, and one scratch file that each input is written to,
// since the loaders read files by path.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nl::fuzz {

// Set up once; returns the path of the scratch file holding this input.
const char* WriteInput(const std::uint8_t* data, std::size_t size);

// Pictures whose header claims more than a megapixel (well above any picture of a card) are
// not given to the loaders: decoding them only measures memory and time, a run at a time.
constexpr std::uint64_t kMaxPixels = 1u << 20;

}  // namespace nl::fuzz
