// The image fixture's DirectDraw object, message boxes and temporary folder.
#include "tests/support/image_fixture.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/display.h"

namespace nl::test {

// Builds and takes down the world of an image test, with helpers for its files. SetUp installs the
// headless host first, routes its message boxes into boxes_, then makes the DirectDraw object and
// the temporary folder. TearDown calls the base class last, so directDraw is released while the
// host is still installed.
void ImageTest::SetUp() {
  HeadlessHostTest::SetUp();
  host.SetMessageBoxSink([this](const char* caption, const char* text) {
    boxes_.push_back({caption, text});
  });
  ASSERT_EQ(
      DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&directDraw), IID_IDirectDraw7, nullptr),
      DD_OK);
  char pattern[] = "/tmp/nl-image-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  tempDir_ = pattern;
}

void ImageTest::TearDown() {
  if (directDraw) {
    directDraw->Release();
    directDraw = nullptr;
  }
  std::filesystem::remove_all(tempDir_);
  HeadlessHostTest::TearDown();
}

std::string ImageTest::TempPath(const std::string& name) const {
  return tempDir_ + "/" + name;
}

void ImageTest::WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string ImageTest::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The count includes the entries `.` and `..` and the descriptor opendir itself holds, so compare
// two counts instead of reading one alone.
int ImageTest::OpenFileCount() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir)) ++count;
    closedir(dir);
  }
  return count;
}

}  // namespace nl::test
