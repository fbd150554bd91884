// What a card's folder holds, to compare before and after a command that must leave it as it
// was: every file under it with its bytes ("<folder>" for a folder), temporary files included,
// the kept copies' folder (.replaced) left out.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace nl::test {

inline std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::map<std::string, std::string> CardFolderContents(const std::filesystem::path& card) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(card)) {
    const std::string name = std::filesystem::relative(entry.path(), card).string();
    if (name.starts_with(".replaced")) continue;
    files[name] = entry.is_regular_file() ? FileBytes(entry.path()) : "<folder>";
  }
  return files;
}

}  // namespace nl::test
