// The fuzz targets' host, DirectDraw object and scratch file.
#include "tests/fuzz/fuzz_world.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/display.h"
#include "platform/host/headless/headless_host.h"

namespace nl::fuzz {
namespace {

// The scratch file, removed when the fuzzing process ends normally.
struct ScratchFile {
  std::string path;
  ~ScratchFile() { unlink(path.c_str()); }
};

std::string SetUpOnce() {
  // No sound device and no message boxes on stderr: each hostile input may raise one.
  static host::HeadlessHost host;
  host.SetAudioAvailable(false);
  host.SetMessageBoxSink([](const char*, const char*) {});
  host::Install(&host);
  DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&directDraw), IID_IDirectDraw7, nullptr);
  // In memory when the system has a tmpfs: rewriting a file on disk for every input costs more
  // than most inputs take to load.
  for (const char* folder : {"/dev/shm", "/tmp"}) {
    std::string pattern = std::string(folder) + "/nl-fuzz-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) continue;
    close(fd);
    return pattern;
  }
  std::abort();
}

}  // namespace

const char* WriteInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchFile scratch{SetUpOnce()};
  std::FILE* file = std::fopen(scratch.path.c_str(), "wb");
  if (!file) std::abort();
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  return scratch.path.c_str();
}

}  // namespace nl::fuzz
