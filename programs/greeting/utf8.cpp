// Strict UTF-8 decoding and encoding.
#include "programs/greeting/utf8.h"

#include <cstdio>

namespace nl::greeting {

namespace {

// The code point starting at `utf8[at]` and its length in bytes, or a length of 0 when the bytes
// there are not a valid UTF-8 sequence.
struct Decoded {
  char32_t character = 0;
  int length = 0;
};

// `at` must lie inside the text. The lead byte sets the length, its own payload bits and the
// smallest value that length may carry; each following byte adds six bits. E2 82 AC goes 0x2,
// 0x82, 0x20AC.
Decoded DecodeOne(std::string_view utf8, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  const unsigned lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  int length = 0;
  char32_t character = 0;
  char32_t smallest = 0;
  // C0 and C1 are left out because they could only begin overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, character = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, character = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, character = lead & 0x07, smallest = 0x10000;
  } else {
    return {};
  }
  // A sequence cut off by the end of the text is refused before its missing bytes are read.
  if (at + length > utf8.size()) return {};
  for (int i = 1; i < length; ++i) {
    const unsigned next = byte(at + i);
    if ((next & 0xC0) != 0x80) return {};
    character = (character << 6) | (next & 0x3F);
  }
  // E0 80 80 yields 0, below 0x800, so it is overlong; F4 90 80 80 yields 0x110000, past the last
  // code point.
  if (character < smallest || character > 0x10FFFF) return {};
  if (character >= 0xD800 && character <= 0xDFFF) return {};
  return {character, length};
}

}  // namespace

// One bad sequence rejects the whole text, while an empty text decodes to empty lists, not to
// nothing. `length` is at least 1 here, so the loop always advances.
std::optional<CodePoints> DecodeUtf8(std::string_view utf8) {
  CodePoints decoded;
  for (std::size_t at = 0; at < utf8.size();) {
    const Decoded one = DecodeOne(utf8, at);
    if (one.length == 0) return std::nullopt;
    decoded.text.push_back(one.character);
    decoded.byteOffsets.push_back(static_cast<int>(at));
    at += one.length;
  }
  return decoded;
}

// Uses the shortest form for the value and expects a valid code point, as it checks nothing
// itself. 0xE9 becomes C3 A9.
std::string EncodeUtf8(char32_t character) {
  std::string bytes;
  if (character < 0x80) {
    bytes += static_cast<char>(character);
  } else if (character < 0x800) {
    bytes += static_cast<char>(0xC0 | (character >> 6));
    bytes += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    bytes += static_cast<char>(0xE0 | (character >> 12));
    bytes += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    bytes += static_cast<char>(0xF0 | (character >> 18));
    bytes += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (character & 0x3F));
  }
  return bytes;
}

std::string CodePointName(char32_t character) {
  // Room for "U+", the eight hex digits a 32-bit value can need, and the terminator.
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
  return name;
}

}  // namespace nl::greeting
