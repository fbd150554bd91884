// Whether a process holds a file open, read from /proc: the moment a test interrupts a command
// that is reading its input.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace nl::test {

// True when the process holds `file` open (one of its descriptors in /proc links to it).
inline bool HoldsOpen(pid_t pid, const std::filesystem::path& file) {
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    if (std::filesystem::read_symlink(entry.path(), error) == file) return true;
  }
  return false;
}

}  // namespace nl::test
