// Reading the photo's file: opened without waiting (a FIFO would otherwise block the open until
// a writer comes), kept only if it is a regular file, read whole, then decoded.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "programs/greeting/photo_loader.h"

namespace nl::greeting {

namespace {

// A JPEG or PNG of the largest picture taken is far smaller than this; more is not a photo.
constexpr off_t kLargestFile = off_t{1} << 30;

class FileDescriptor {
 public:
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  ~FileDescriptor() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

// Why a file that is not a regular one cannot be the photo.
std::string NotAFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder, not a picture file";
  if (S_ISFIFO(mode)) return "a pipe (FIFO), not a picture file";
  return "not a regular file";
}

}  // namespace

std::variant<Photo, GreetingError> LoadPhoto(const std::string& path, std::int64_t pixelLimit) {
  using Reason = GreetingError::Reason;
  FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return PhotoError(Reason::kPhotoUnreadable, path, std::strerror(errno));
  struct stat status {};
  if (fstat(file.get(), &status) != 0) {
    return PhotoError(Reason::kPhotoUnreadable, path, std::strerror(errno));
  }
  if (!S_ISREG(status.st_mode)) {
    return PhotoError(Reason::kPhotoUnreadable, path, NotAFile(status.st_mode));
  }
  if (status.st_size > kLargestFile) {
    return PhotoError(Reason::kPhotoTooLarge, path, "the file is over 1 GB");
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
  std::size_t read = 0;
  while (read < bytes.size()) {
    const ssize_t got = ::read(file.get(), bytes.data() + read, bytes.size() - read);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return PhotoError(Reason::kPhotoUnreadable, path, std::strerror(errno));
    if (got == 0) break;
    read += static_cast<std::size_t>(got);
  }
  bytes.resize(read);
  return DecodePhoto(bytes, path, pixelLimit);
}

}  // namespace nl::greeting
