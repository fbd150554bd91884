// The file each fuzz input is written to: the code under test reads files by path. In memory when
// the system has a tmpfs, since rewriting a file on disk for every input costs more than most
// inputs take. Made with a unique name, and removed when the fuzzing process ends normally.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace nl::fuzz {

class ScratchFile {
 public:
  ScratchFile();  // aborts when no folder takes a new file
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // Replaces the file's bytes with the input's; returns the file's path.
  const char* Write(const std::uint8_t* data, std::size_t size);

 private:
  std::string path_;
};

}  // namespace nl::fuzz
