// The world of the image and card tests: the headless host of HeadlessHostTest, recording every
// message box it is asked to show, the process-wide DirectDraw object that bitmaps, sprites and
// loaders create their surfaces from, and a temporary folder for the test's own files.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/error.h"
#include "platform/ddraw/surface_pixels.h"
#include "tests/support/headless_fixture.h"

namespace nl::test {

struct ShownBox {
  std::string caption;
  std::string text;
  bool operator==(const ShownBox&) const = default;
};

// Each test gets a fresh host, DirectDraw object and temporary folder for its fixtures.
class ImageTest : public HeadlessHostTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A path in this test's temporary folder (absolute, so it reads the same as a Windows path).
  std::string TempPath(const std::string& name) const;
  static void WriteFile(const std::string& path, const std::string& bytes);
  static std::string ReadFile(const std::string& path);
  // Open file descriptors of the process: the loaders must close every file they open.
  static int OpenFileCount();

  std::vector<ShownBox> boxes_;  // every message box the host was asked to show, in order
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
