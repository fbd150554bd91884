// What the greeting tests share: the card's fonts, read once from the build's fonts folders, a
// flat background whose every untouched pixel is known, and a small photo.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "programs/greeting/font_set.h"
#include "programs/greeting/greeting.h"

namespace nl::greeting::testing {

constexpr std::uint32_t kBackground = 0x3070A0;

inline const FontSet& CardFonts() {
  static const auto fonts = FontSet::Open(FolderList(NL_GREETING_FONT_DIRS));
  if (const auto* error = std::get_if<GreetingError>(&fonts)) {
    ADD_FAILURE() << error->message;
    std::abort();
  }
  return std::get<FontSet>(fonts);
}

inline std::vector<std::uint32_t> FlatBackground() {
  return std::vector<std::uint32_t>(kPictureWidth * kPictureHeight, kBackground);
}

// A 4 x 3 photo of one opaque colour.
inline const Photo& SmallPhoto() {
  static const Photo photo{4, 3, std::vector<std::uint32_t>(12, 0xFFC04080)};
  return photo;
}

}  // namespace nl::greeting::testing
