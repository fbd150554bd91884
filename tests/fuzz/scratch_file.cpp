// The fuzz targets' scratch file.
#include "tests/fuzz/scratch_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace nl::fuzz {

ScratchFile::ScratchFile() {
  for (const char* folder : {"/dev/shm", "/tmp"}) {
    // mkstemp replaces the X's in place, so pattern needs writable storage, and afterwards it
    // holds the real file name that path_ keeps.
    std::string pattern = std::string(folder) + "/nl-fuzz-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) continue;
    close(fd);
    path_ = pattern;
    return;
  }
  std::abort();
}

ScratchFile::~ScratchFile() {
  unlink(path_.c_str());
}

const char* ScratchFile::Write(const std::uint8_t* data, std::size_t size) {
  // Mode "wb" empties the file first, so a short input never keeps the tail of a longer one.
  std::FILE* file = std::fopen(path_.c_str(), "wb");
  if (!file) std::abort();
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  return path_.c_str();
}

}  // namespace nl::fuzz
