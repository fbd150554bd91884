// rt::fopen and rt::fclose, and the record of the latest picture file opened.
#include <cctype>
#include <string>
#include <string_view>
#include <utility>

#include "platform/runtime/runtime.h"

namespace rt {
namespace {

// The latest picture file opened and not yet handed out by TakePictureName.
std::string& PendingPicture() {
  static std::string name;
  return name;
}

bool IsPictureName(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string ending;
  for (char c : name.substr(dot + 1))
    ending += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ending == "jpg" || ending == "jpeg" || ending == "png";
}

}  // namespace

std::FILE* fopen(const char* windowsPath, const char* mode) {
  std::FILE* file = std::fopen(ResolveWindowsPath(windowsPath).c_str(), mode);
  if (file != nullptr && IsPictureName(windowsPath)) PendingPicture() = windowsPath;
  return file;
}

int fclose(std::FILE* file) {
  return std::fclose(file);
}

std::string TakePictureName() {
  return std::exchange(PendingPicture(), std::string());
}

}  // namespace rt
