// Reading a file whole, and writing one through a temporary file renamed into place.
#include "programs/card_pack/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace nl::cardpack {
namespace {

// Wraps the POSIX file calls in two operations that either finish or throw through FailOn. FailOn
// is given the error number as a value, so the close or unlink made before throwing cannot change
// the reason reported. A write runs from CreateBeside through the write loop and the close to the
// rename, with one variable carrying the first error past the later steps.
[[noreturn]] void FailOn(const std::filesystem::path& path, const char* doing, int error) {
  throw std::runtime_error(path.string() + ": cannot " + doing + " (" + std::strerror(error) + ")");
}

// A new file beside `path` for its contents, made with the usual permissions (the process's
// umask applied); its name goes into `temporary`.
int CreateBeside(const std::filesystem::path& path, std::string& temporary) {
  for (int attempt = 0;; ++attempt) {
    temporary =
        path.string() + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken leads to another try. Attempts count from 0 to 100, so after 101
    // taken names the caller gets -1 with errno still EEXIST.
    if (fd >= 0 || errno != EEXIST || attempt == 100) return fd;
  }
}

}  // namespace

std::string ReadWholeFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) FailOn(path, "read it", errno);
  std::string contents;
  char block[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      FailOn(path, "read it", error);
    }
    contents.append(block, static_cast<size_t>(got));
  }
  ::close(fd);
  return contents;
}

void WriteWholeFile(const std::filesystem::path& path, std::string_view contents) {
  std::string temporary;
  const int fd = CreateBeside(path, temporary);
  if (fd < 0) FailOn(path, "write it", errno);
  int error = 0;
  for (size_t written = 0; written < contents.size() && error == 0;) {
    const ssize_t put = ::write(fd, contents.data() + written, contents.size() - written);
    // An interrupted write changes neither variable, so the loop repeats it. A short write moves
    // the offset: 4 of 10 bytes taken leaves 6 for the next call.
    if (put < 0 && errno != EINTR) error = errno;
    if (put > 0) written += static_cast<size_t>(put);
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  // The close comes first because it can still report a failed write, which must keep the old file
  // in place.
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    FailOn(path, "write it", error);
  }
}

}  // namespace nl::cardpack
