// rt::fopen and rt::fclose, and the record of which Windows path each open file came from.
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/runtime.h"

namespace rt {
namespace {

// Open files in the order they were opened, with the Windows path each was opened by.
std::vector<std::pair<std::FILE*, std::string>>& OpenFiles() {
  static std::vector<std::pair<std::FILE*, std::string>> files;
  return files;
}

}  // namespace

std::FILE* fopen(const char* windowsPath, const char* mode) {
  std::FILE* file = std::fopen(ResolveWindowsPath(windowsPath).c_str(), mode);
  if (file != nullptr) OpenFiles().emplace_back(file, windowsPath);
  return file;
}

int fclose(std::FILE* file) {
  auto& files = OpenFiles();
  for (auto it = files.begin(); it != files.end(); ++it) {
    if (it->first == file) {
      files.erase(it);
      break;
    }
  }
  return std::fclose(file);
}

const char* OpenPictureName() {
  const auto& files = OpenFiles();
  return files.empty() ? nullptr : files.back().second.c_str();
}

}  // namespace rt
