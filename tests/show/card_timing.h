// How long the clips and the music of a card play, read from the files themselves, so that a
// test can press Escape at a moment it chooses in a show whose length follows the card.
#pragma once

#include <cstdint>
#include <filesystem>

namespace nl::test {

std::int64_t ClipMs(const std::filesystem::path& mp3);       // -1 when it cannot be read
std::int64_t ModuleMs(const std::filesystem::path& module);  // -1 when it cannot be read

// Long enough for the whole show of the card in `card`, the closing song and one full pass of
// the music after it.
std::int64_t WholeShowMs(const std::filesystem::path& card);

}  // namespace nl::test
