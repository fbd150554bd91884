// The files of the default card in card/ (the card's table is nopalum-card's, in
// programs/card/card_files.h), readable names for them, and a working directory inside that
// folder for the duration of a test.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "programs/card/card_files.h"

namespace nl::test {

using card::CardPicture;
using card::kCardMusic;
using card::kCardPictures;
using card::kCardSong;
using card::kCardVoices;
using card::kCedillaClip;
using card::kCedillaClipName;
using card::kCedillaClipNameUtf8;
using card::kCedillaClipUtf8;
using card::Keying;

// A path as test output, bytes beyond ASCII as \xNN so that test names stay plain text.
inline void PrintPath(const char* path, std::ostream* out) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char* c = path; *c != '\0'; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (byte < 0x80) {
      *out << *c;
    } else {
      *out << "\\x" << kHex[byte >> 4] << kHex[byte & 0xF];
    }
  }
}

inline std::filesystem::path CardDir() {
  return std::filesystem::path(NL_SOURCE_DIR) / "card";
}

// Makes the card's folder the working directory, as it is when the show plays it.
class InCardDir {
 public:
  InCardDir() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(CardDir());
  }
  ~InCardDir() { std::filesystem::current_path(previous_); }
  InCardDir(const InCardDir&) = delete;
  InCardDir& operator=(const InCardDir&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace nl::test

namespace nl::card {

// Found by argument-dependent lookup, in the namespace of the card's table.
inline void PrintTo(const CardPicture& picture, std::ostream* out) {
  test::PrintPath(picture.path, out);
}

}  // namespace nl::card
