// The font files of folders on the disk, and of memory.
#include "programs/greeting/font_source.h"

#include <cstdio>

#include "platform/runtime/whole_file.h"

namespace nl::greeting {

namespace {

// The file at `path` when it is a regular file (a folder or a FIFO of that name is passed over).
bool ReadWhole(const std::filesystem::path& path, std::vector<unsigned char>& bytes) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  return file != nullptr && rt::ReadWholeFile(file, bytes);
}

}  // namespace

bool FontFolders::Read(const std::string& file, std::vector<unsigned char>& bytes,
                       std::string& foundAt) const {
  for (const auto& folder : folders_) {
    if (ReadWhole(folder / file, bytes)) {
      foundAt = (folder / file).string();
      return true;
    }
  }
  return false;
}

std::string FontFolders::Where() const {
  std::string list;
  for (const auto& folder : folders_) list += (list.empty() ? "" : ", ") + folder.string();
  return "the fonts folders (" + (list.empty() ? "no folder" : list) + ")";
}

void FontFiles::Add(const std::string& file, std::vector<unsigned char> bytes, std::string from) {
  files_[file] = {std::move(from), std::move(bytes)};
}

bool FontFiles::Read(const std::string& file, std::vector<unsigned char>& bytes,
                     std::string& foundAt) const {
  const auto found = files_.find(file);
  if (found == files_.end()) return false;
  bytes = found->second.bytes;
  foundAt = found->second.from;
  return true;
}

}  // namespace nl::greeting
