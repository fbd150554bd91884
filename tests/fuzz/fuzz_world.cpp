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

std::string SetUpOnce() {
  // No sound device and no message boxes on stderr: each hostile input may raise one.
  static host::HeadlessHost host;
  host.SetAudioAvailable(false);
  host.SetMessageBoxSink([](const char*, const char*) {});
  host::Install(&host);
  DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&directDraw), IID_IDirectDraw7, nullptr);
  char pattern[] = "/tmp/nl-fuzz-XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd < 0) std::abort();
  close(fd);
  return pattern;
}

}  // namespace

const char* WriteInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = SetUpOnce();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  return path.c_str();
}

}  // namespace nl::fuzz
