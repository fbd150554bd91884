// The world of the image tests: a headless host that also records every message box, and the
// process-wide DirectDraw object that bitmaps, sprites and loaders create their surfaces from.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ddraw/surface_pixels.h"
#include "platform/host/headless/headless_host.h"

namespace nl::test {

struct ShownBox {
  std::string caption;
  std::string text;
  bool operator==(const ShownBox&) const = default;
};

// Forwards to a headless host and keeps the message boxes it was asked to show.
class RecordingHost final : public host::Host {
 public:
  host::HeadlessHost inner;
  std::vector<ShownBox> boxes;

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
  int ShowMessageBox(const char* caption, const char* text, unsigned style) override {
    boxes.push_back({caption, text});
    return inner.ShowMessageBox(caption, text, style);
  }
  bool OpenAudio(host::AudioPull pull, void* user) override { return inner.OpenAudio(pull, user); }
  void CloseAudio() override { inner.CloseAudio(); }
  void LockAudio() override { inner.LockAudio(); }
  void UnlockAudio() override { inner.UnlockAudio(); }
  void SyncAudio() override { inner.SyncAudio(); }
  void Finish(int exitCode) override { inner.Finish(exitCode); }
};

// Each test gets a fresh host, DirectDraw object and temporary folder for its fixtures.
class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A path in this test's temporary folder (absolute, so it reads the same as a Windows path).
  std::string TempPath(const std::string& name) const;
  static void WriteFile(const std::string& path, const std::string& bytes);
  static std::string ReadFile(const std::string& path);
  // Open file descriptors of the process: the loaders must close every file they open.
  static int OpenFileCount();

  RecordingHost host_;
  std::string tempDir_;
};

// The colour bits of a surface pixel (the unused top byte masked off).
inline std::uint32_t Rgb(std::uint32_t pixel) {
  return pixel & 0x00FFFFFFu;
}

}  // namespace nl::test
