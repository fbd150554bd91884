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

class QuietHost final : public host::Host {
 public:
  host::HeadlessHost inner;
  bool OpenWindow(const host::WindowSpec& spec) override { return inner.OpenWindow(spec); }
  void CloseWindow() override { inner.CloseWindow(); }
  void SetCursorVisible(bool visible) override { inner.SetCursorVisible(visible); }
  void DesktopSize(int& width, int& height) override { inner.DesktopSize(width, height); }
  bool PollInput(host::InputEvent& event) override { return inner.PollInput(event); }
  void Present(const std::uint32_t* pixels, int width, int height, int pitch) override {
    inner.Present(pixels, width, height, pitch);
  }
  std::uint32_t NowMs() override { return inner.NowMs(); }
  void Idle() override { inner.Idle(); }
  int ShowMessageBox(const char*, const char*, unsigned) override { return 1; }
  bool OpenAudio(host::AudioPull, void*) override { return false; }
  void CloseAudio() override {}
  void LockAudio() override {}
  void UnlockAudio() override {}
  void SyncAudio() override {}
  void Finish(int exitCode) override { inner.Finish(exitCode); }
};

std::string SetUpOnce() {
  static QuietHost host;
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
