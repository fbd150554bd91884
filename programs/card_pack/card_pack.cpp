// The card's files listed in the show's order, read one after another, and card.json written.
#include "programs/card_pack/card_pack.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <system_error>

#include "programs/card/card_description.h"
#include "programs/card_pack/whole_file.h"
#include "programs/greeting/utf8.h"

namespace nl::cardpack {
namespace {

namespace fs = std::filesystem;

std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Where a file of the card stands in the order the show opens them; other files after them all.
size_t ShowOrder(const std::string& path) {
  // Built once, on the first call, and kept for every later comparison of the sort.
  static const std::map<std::string, size_t> kOrder = [] {
    std::map<std::string, size_t> order;
    const std::vector<card::CardFile>& files = card::Card().files;
    for (size_t i = 0; i < files.size(); ++i) {
      // emplace keeps the entry already there, so a file listed twice stands where it is first
      // listed.
      order.emplace(Lowered(files[i].InFolder().generic_string()), i);
    }
    return order;
  }();
  const auto found = kOrder.find(Lowered(path));
  // Files the card does not list all share one number, which leaves their order to the path
  // comparison in PackCard.
  return found == kOrder.end() ? kOrder.size() : found->second;
}

[[noreturn]] void CannotList(const fs::path& path, const std::error_code& error) {
  throw std::runtime_error(path.string() + ": cannot read the folder (" + error.message() + ")");
}

// The card's regular files as paths relative to `card`, in no particular order.
std::vector<std::string> ListFiles(const fs::path& card) {
  std::error_code error;
  // A folder that is missing or cannot be examined also gives false here, so it ends in the same
  // message.
  if (!fs::is_directory(card, error)) throw std::runtime_error(card.string() + ": not a folder");
  std::vector<std::string> found;
  fs::recursive_directory_iterator walk(card, fs::directory_options::follow_directory_symlink,
                                        error);
  if (error) CannotList(card, error);
  for (; walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    if (error) CannotList(walk->path(), error);
    const fs::path& path = walk->path();
    if (path.filename().string().starts_with(".")) {
      // Skipping the entry alone would still let the walk go down into a hidden folder; this call
      // keeps it out.
      walk.disable_recursion_pending();
      continue;
    }
    // Folders are passed over here but still walked into. The test follows symbolic links, so a
    // link to a regular file is packed.
    if (!walk->is_regular_file(error)) continue;
    // The path is worked out from the text alone, without resolving links, so a file reached
    // through a linked folder keeps the name it has inside the card.
    const std::string relative = path.lexically_relative(card).generic_string();
    if (!greeting::DecodeUtf8(relative)) {
      throw std::runtime_error(path.string() + ": the file name is not UTF-8");
    }
    found.push_back(relative);
  }
  // A failed increment turns walk into the end iterator and so ends the loop like a finished walk;
  // only this check tells the two apart.
  if (error) CannotList(card, error);
  return found;
}

std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
      quoted += escape;
    } else {
      // Bytes from 0x80 up come through unchanged, as the unsigned comparison above does not take
      // them for control characters; UTF-8 names stay as they are.
      quoted += c;
    }
  }
  return quoted + '"';
}

}  // namespace

PackedCard PackCard(const fs::path& card) {
  std::vector<std::string> paths = ListFiles(card);
  // Comparing paths on a tie makes the result independent of the order in which the folder walk
  // found the files.
  std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
    const size_t orderA = ShowOrder(a), orderB = ShowOrder(b);
    return orderA != orderB ? orderA < orderB : a < b;
  });
  PackedCard packed;
  for (const std::string& path : paths) {
    const std::string contents = ReadWholeFile(card / path);
    // The offset is the data's size before the contents are added: files of 10 and 5 bytes get
    // offsets 0 and 10.
    packed.files.push_back({path, packed.data.size(), contents.size()});
    packed.data += contents;
  }
  return packed;
}

std::string CardManifest(const PackedCard& packed) {
  std::string text = "{\"size\": " + std::to_string(packed.data.size()) + ", \"files\": [\n";
  for (size_t i = 0; i < packed.files.size(); ++i) {
    const PackedFile& file = packed.files[i];
    text += "  {\"path\": " + JsonString(file.path) +
            ", \"offset\": " + std::to_string(file.offset) +
            ", \"size\": " + std::to_string(file.size) + "}";
    // JSON allows no comma after the last element.
    text += i + 1 < packed.files.size() ? ",\n" : "\n";
  }
  return text + "]}\n";
}

void WritePackedCard(const PackedCard& packed, const fs::path& folder) {
  std::error_code error;
  // A folder that already exists is no error here.
  fs::create_directories(folder, error);
  if (error)
    throw std::runtime_error(folder.string() + ": cannot make the folder (" + error.message() +
                             ")");
  // The data is written first, so a new manifest never appears before the data it describes.
  WriteWholeFile(folder / kCardDataName, packed.data);
  WriteWholeFile(folder / kCardManifestName, CardManifest(packed));
}

}  // namespace nl::cardpack
