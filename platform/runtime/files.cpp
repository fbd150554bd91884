// rt::fopen and rt::fclose, and the record of the latest picture file opened; the latest opening
// that failed is noted for the diagnostics, for the report of a message box.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

#include "platform/diag/failed_open.h"
#include "platform/runtime/installed_host.h"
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

// The open(2) flags of a stdio mode ("rb", "w+", "a", ...), or -1 for a mode stdio refuses.
int OpenFlags(std::string_view mode) {
  const bool update = mode.find('+') != std::string_view::npos;
  const int access = update ? O_RDWR : (mode.starts_with('r') ? O_RDONLY : O_WRONLY);
  if (mode.starts_with('r')) return access;
  if (mode.starts_with('w')) return access | O_CREAT | O_TRUNC;
  if (mode.starts_with('a')) return access | O_CREAT | O_APPEND;
  return -1;
}

// Opens `path` as std::fopen would, but only a regular file. The descriptor is opened without
// blocking, so that a pipe with no writer is refused instead of waited for, and checked before
// any byte is read.
std::FILE* OpenRegularFile(const std::string& path, const char* mode) {
  const int flags = OpenFlags(mode);
  if (flags < 0) {
    errno = EINVAL;
    return nullptr;
  }
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EISDIR) errno = ENOENT;
    return nullptr;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    errno = ENOENT;
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, mode);
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return file;
}

}  // namespace

std::FILE* fopen(const char* windowsPath, const char* mode) {
  // The name is matched again once the file is there: its letter case may differ from the path's.
  nl::runtime::AwaitFile(ResolveWindowsPath(windowsPath));
  std::FILE* file = OpenRegularFile(ResolveWindowsPath(windowsPath), mode);
  if (file != nullptr && IsPictureName(windowsPath)) PendingPicture() = windowsPath;
  nl::diag::NoteFailedOpen(file != nullptr ? std::string() : Cp1252ToUtf8(windowsPath));
  return file;
}

int fclose(std::FILE* file) {
  return std::fclose(file);
}

std::string TakePictureName() {
  return std::exchange(PendingPicture(), std::string());
}

}  // namespace rt
