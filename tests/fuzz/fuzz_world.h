// What every loader fuzz target needs: a quiet headless host (message boxes answered, not
// printed), the software DirectDraw object, and one scratch file that each input is written to,
// since the loaders read files by path.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nl::fuzz {

// Set up once; returns the path of the scratch file holding this input.
const char* WriteInput(const std::uint8_t* data, std::size_t size);

// Pictures whose header claims more than 65536 pixels (256 x 256) are not given to the loaders:
// a larger picture reaches no other code, it only takes longer to decode and fill (a header that
// claims a side past the loaders' limits still fits, as one long row).
constexpr std::uint64_t kMaxPixels = 1u << 16;

}  // namespace nl::fuzz
