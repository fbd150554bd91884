// The world of the image tests: a headless host that also records every message box, and the
// process-wide DirectDraw object that bitmaps, sprites and loaders create their surfaces from.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/error.h"
#include "platform/ddraw/surface_pixels.h"
#include "platform/host/headless/headless_host.h"

namespace nl::test {

struct ShownBox {
  std::string caption;
  std::string text;
  bool operator==(const ShownBox&) const = default;
};

// A headless host that keeps the message boxes it was asked to show.
struct RecordingHost {
  RecordingHost() {
    headless.SetMessageBoxSink([this](const char* caption, const char* text) {
      boxes.push_back({caption, text});
    });
  }
  host::HeadlessHost headless;
  std::vector<ShownBox> boxes;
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

// Calls fn and returns the message of the QN_Error it throws ("" if none).
inline std::string ErrorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const QN_Error& e) {
    return e.message;
  }
  return "";
}

// The colour bits of a surface pixel (the unused top byte masked off).
inline std::uint32_t Rgb(std::uint32_t pixel) {
  return pixel & 0x00FFFFFFu;
}

}  // namespace nl::test
