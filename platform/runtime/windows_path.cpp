// Windows paths on a Linux file system: separators, the Windows-1252 code page, and names that
// match without regard to letter case where the exact name does not exist.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/runtime.h"

namespace rt {
namespace {

// Code points of Windows-1252 bytes 0x80-0x9F; 0 marks the five bytes the code page leaves
// undefined, which are kept as the C1 control of the same value.
constexpr char32_t kCp1252Specials[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

char32_t Cp1252ToCodePoint(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F && kCp1252Specials[byte - 0x80] != 0) {
    return kCp1252Specials[byte - 0x80];
  }
  return byte;
}

// Decodes UTF-8 leniently: a byte that does not start a valid sequence stands for itself.
std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    int length = byte < 0x80           ? 1
                 : (byte >> 5) == 0x6  ? 2
                 : (byte >> 4) == 0xE  ? 3
                 : (byte >> 3) == 0x1E ? 4
                                       : 0;
    char32_t code = length == 1   ? byte
                    : length == 2 ? (byte & 0x1F)
                    : length == 3 ? (byte & 0x0F)
                                  : (byte & 0x07);
    bool valid = length > 0 && i + length <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    if (!valid) {
      out += byte;
      ++i;
      continue;
    }
    out += code;
    i += length;
  }
  return out;
}

// Upper case as Windows compares file names, for the letters a Windows-1252 name can hold.
char32_t FoldCase(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  switch (c) {
    case 0xFF:
      return 0x178;
    case 0x161:
      return 0x160;
    case 0x153:
      return 0x152;
    case 0x17E:
      return 0x17D;
    default:
      return c;
  }
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  std::u32string left = DecodeUtf8(a), right = DecodeUtf8(b);
  if (left.size() != right.size()) return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (FoldCase(left[i]) != FoldCase(right[i])) return false;
  }
  return true;
}

bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// The entry of `directory` whose name matches `name` without regard to case, or `name` itself.
std::string MatchInDirectory(const std::string& directory, const std::string& name) {
  DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return name;
  std::string match = name;
  while (const dirent* entry = ::readdir(listing)) {
    if (SameNameIgnoringCase(entry->d_name, name)) {
      match = entry->d_name;
      break;
    }
  }
  ::closedir(listing);
  return match;
}

std::string ToUtf8Slashes(const char* windowsPath) {
  std::string out = Cp1252ToUtf8(windowsPath);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  for (char c : text) AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::string ResolveWindowsPath(const char* windowsPath) {
  std::string path = ToUtf8Slashes(windowsPath);
  if (path.empty() || Exists(path)) return path;

  std::string resolved = path.front() == '/' ? "/" : "";
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(start, end - start);
    if (!component.empty()) {
      bool plain = component != "." && component != "..";
      std::string candidate = resolved + component;
      if (plain && !Exists(candidate)) candidate = resolved + MatchInDirectory(resolved, component);
      resolved = candidate;
      if (end < path.size()) resolved += '/';
    }
    start = end + 1;
  }
  return resolved;
}

}  // namespace rt
