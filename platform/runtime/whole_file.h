// Reading a whole file into memory, for readers that take their input as one block (the music
// module, JPEG pictures). The size is checked against what the caller can hold before anything is
// allocated.
//
// ReadWholeFile reads `file` from its start to its end into `data` and closes it on every path.
// False when the file cannot be read, its size cannot be told, or it holds more than `maxBytes`
// (nothing is allocated then); throws std::bad_alloc when memory runs out below that limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace rt {

// A whole-file reader's default limit: far above any card's file, far below what the address
// space could hold.
constexpr std::size_t kWholeFileMaxBytes = std::size_t{1} << 30;

bool ReadWholeFile(std::FILE* file, std::vector<std::uint8_t>& data,
                   std::size_t maxBytes = kWholeFileMaxBytes);

}  // namespace rt
