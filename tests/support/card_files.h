// The default card in card/ as its description names it (programs/card/card_description.h), and
// readable names for its files in test output.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "programs/card/card_description.h"

namespace nl::test {

using card::Card;
using card::CardFile;
using card::FileKind;

// The one clip whose name is not ASCII: as the show opens it (the Windows-1252 c-cedilla, \347)
// and as the trace writes it (UTF-8); with and without its folder.
inline const CardFile& CedillaClip() {
  for (const CardFile& file : Card().files) {
    if (file.path != file.utf8) return file;
  }
  static const CardFile none;
  return none;
}

inline const char* const kCedillaClip = CedillaClip().path.c_str();
inline const char* const kCedillaClipUtf8 = CedillaClip().utf8.c_str();
inline const char* const kCedillaClipName = kCedillaClip + 4;
inline const char* const kCedillaClipNameUtf8 = kCedillaClipUtf8 + 4;

// The song, the music and the voices in the order the beats play them.
inline const char* const kCardSong = Card().First(FileKind::Song).path.c_str();
inline const char* const kCardMusic = Card().First(FileKind::Music).path.c_str();
inline std::vector<std::string> CardVoices() {
  std::vector<std::string> voices;
  for (const CardFile& clip : Card().ClipsInPlayOrder()) {
    if (clip.kind == FileKind::Voice) voices.push_back(clip.path);
  }
  return voices;
}

// A path as test output, bytes beyond ASCII as \xNN so that test names stay plain text.
inline void PrintPath(const std::string& path, std::ostream* out) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      *out << c;
    } else {
      *out << "\\x" << kHex[byte >> 4] << kHex[byte & 0xF];
    }
  }
}

inline std::filesystem::path CardDir() {
  return std::filesystem::path(NL_SOURCE_DIR) / "card";
}

}  // namespace nl::test

namespace nl::card {

// Found by argument-dependent lookup, in the namespace of the card's description.
inline void PrintTo(const CardFile& file, std::ostream* out) {
  test::PrintPath(file.path, out);
}

}  // namespace nl::card
