// UTF-8 read strictly (no overlong forms, no surrogates, nothing past U+10FFFF) and written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nl::greeting {

// One paragraph as code points, with the byte offset in the UTF-8 text where each begins.
struct CodePoints {
  std::u32string text;
  std::vector<int> byteOffsets;  // one per code point
};

// The code points of `utf8`, or nothing when it is not valid UTF-8.
std::optional<CodePoints> DecodeUtf8(std::string_view utf8);

std::string EncodeUtf8(char32_t character);

// "U+1F382", with at least four hex digits.
std::string CodePointName(char32_t character);

}  // namespace nl::greeting
