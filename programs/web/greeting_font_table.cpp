// greeting_font_table: what the page needs to know of the card's fonts before it has any of them,
// so that it fetches only those a greeting needs. Run by node when the page is built:
//   greeting_font_table OUTPUT.js SITE_FONTS_FOLDER FONT_FOLDERS(colon-separated)
// copies each font file of the card's layout into the site's fonts folder and writes OUTPUT.js, a
// plain script defining NopaLumGreetingFonts: the chain of faces of each text, the characters each
// face draws (its cmap, as HarfBuzz reads it), the characters that need no font, the default
// headline, the sender's prefix and each text's limit.
#include <hb.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "programs/greeting/card_layout.h"
#include "programs/greeting/characters.h"
#include "programs/greeting/font_set.h"
#include "programs/greeting/greeting.h"

namespace {

namespace fs = std::filesystem;
namespace greeting = nl::greeting;

constexpr char32_t kLastCharacter = 0x10FFFF;
constexpr const char* kRoleNames[greeting::kFontRoles] = {"display", "text"};
// Each text's key in the page's link and form, in the order of greeting::TextKind.
constexpr const char* kTextKeys[greeting::kTextKinds] = {"headline", "to", "message", "from"};

// A string as a JavaScript literal: ASCII only, everything else escaped.
std::string Quoted(const std::string& utf8) {
  std::string quoted = "\"";
  std::u16string units;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = utf8[i];
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t character = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) character = character << 6 | (utf8[i + k] & 0x3F);
    i += length;
    if (character >= 0x20 && character < 0x7F && character != '"' && character != '\\') {
      quoted += static_cast<char>(character);
      continue;
    }
    auto unit = [&quoted](unsigned value) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", value);
      quoted += escape;
    };
    if (character > 0xFFFF) {
      unit(0xD800 + ((character - 0x10000) >> 10));
      unit(0xDC00 + ((character - 0x10000) & 0x3FF));
    } else {
      unit(character);
    }
  }
  return quoted + "\"";
}

// [[first, last], ...] of the characters `has` answers true for.
template <typename Predicate>
std::string Ranges(Predicate has) {
  std::string list = "[";
  for (char32_t first = 0; first <= kLastCharacter; ++first) {
    if (!has(first)) continue;
    char32_t last = first;
    while (last < kLastCharacter && has(last + 1)) ++last;
    list += (list.size() > 1 ? "," : "") + std::string("[") + std::to_string(first) + "," +
            std::to_string(last) + "]";
    first = last;
  }
  return list + "]";
}

// The characters of the font file `path` draws, as ranges.
std::string CoverageOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  hb_blob_t* blob = hb_blob_create(bytes.data(), static_cast<unsigned>(bytes.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_set_t* characters = hb_set_create();
  hb_face_collect_unicodes(face, characters);
  std::string list = "[";
  hb_codepoint_t first = HB_SET_VALUE_INVALID, last = HB_SET_VALUE_INVALID;
  while (hb_set_next_range(characters, &first, &last)) {
    list += (list.size() > 1 ? "," : "") + std::string("[") + std::to_string(first) + "," +
            std::to_string(last) + "]";
  }
  hb_set_destroy(characters);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return list + "]";
}

fs::path FindFont(const std::string& file, const std::vector<fs::path>& folders) {
  for (const fs::path& folder : folders) {
    if (fs::is_regular_file(folder / file)) return folder / file;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: greeting_font_table OUTPUT.js SITE_FONTS_FOLDER FONT_FOLDERS\n");
    return 2;
  }
  const fs::path output = argv[1], siteFonts = argv[2];
  const std::vector<fs::path> folders = greeting::FolderList(argv[3]);
  fs::create_directories(siteFonts);

  const greeting::CardLayout& layout = greeting::TheCardLayout();
  std::set<std::string> files;
  std::string chains, roles, limits, coverage;
  for (int role = 0; role < greeting::kFontRoles; ++role) {
    std::string chain;
    for (const char* file : layout.fontFiles[role]) {
      chain += (chain.empty() ? "" : ", ") + Quoted(file);
      files.insert(file);
    }
    chains += std::string("    ") + kRoleNames[role] + ": [" + chain + "],\n";
  }
  for (const std::string& file : files) {
    const fs::path found = FindFont(file, folders);
    if (found.empty()) {
      std::fprintf(stderr, "greeting_font_table: %s is in none of %s\n", file.c_str(), argv[3]);
      return 1;
    }
    fs::copy_file(found, siteFonts / file, fs::copy_options::overwrite_existing);
    coverage += "    " + Quoted(file) + ": " + CoverageOf(found) + ",\n";
  }
  for (int kind = 0; kind < greeting::kTextKinds; ++kind) {
    const auto role =
        static_cast<int>(greeting::StyleOf(static_cast<greeting::TextKind>(kind)).font);
    roles += std::string(roles.empty() ? "" : ", ") + "\"" + kRoleNames[role] + "\"";
    limits +=
        std::string(limits.empty() ? "" : ", ") + kTextKeys[kind] + ": " +
        std::to_string(greeting::StyleOf(static_cast<greeting::TextKind>(kind)).characterLimit);
  }

  std::ofstream js(output);
  js << "// Made by greeting_font_table from the card's fonts when the page was built.\n"
     << "'use strict';\n"
     << "globalThis.NopaLumGreetingFonts = {\n"
     << "  defaultHeadline: " << Quoted(greeting::kDefaultHeadline) << ",\n"
     << "  senderPrefix: " << Quoted(greeting::StyleOf(greeting::TextKind::kSender).prefix) << ",\n"
     << "  // The most characters (code points) each text may have.\n"
     << "  limits: {" << limits << "},\n"
     << "  // The role of each text: headline, recipient, message, sender.\n"
     << "  roles: [" << roles << "],\n"
     << "  // The faces of each role, in the order they are tried for a character.\n"
     << "  chains: {\n"
     << chains << "  },\n"
     << "  // The characters each face draws, as [first, last] ranges.\n"
     << "  coverage: {\n"
     << coverage << "  },\n"
     << "  // The characters that draw nothing and need no face.\n"
     << "  ignorable: " << Ranges([](char32_t c) { return greeting::IsDefaultIgnorable(c); })
     << ",\n"
     << "};\n";
  js.close();
  if (!js) {
    std::fprintf(stderr, "greeting_font_table: %s could not be written\n", output.c_str());
    return 1;
  }
  return 0;
}
