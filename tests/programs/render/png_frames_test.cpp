// PngFrameWriter in process: every file decodes to exactly the frame given (whatever the pitch),
// a repeated picture is a link to the file before, and writing into a folder of an earlier run
// never changes a file through a link left there.
#include "programs/media/png_frames.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace nl::render {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 64, kHeight = 48, kPitchPixels = 80;

// A picture with every channel varied, unique to `seed`; the pitch is wider than the picture.
std::vector<std::uint32_t> Picture(std::uint32_t seed) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kPitchPixels) * kHeight, 0xDEADBEEF);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      pixels[static_cast<std::size_t>(y) * kPitchPixels + x] =
          (seed * 2654435761u + static_cast<std::uint32_t>(y * 977 + x * 131)) & 0x00FFFFFF;
    }
  }
  return pixels;
}

std::vector<std::uint32_t> Decoded(const fs::path& file) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
  image.format = PNG_FORMAT_BGRA;
  std::vector<std::uint32_t> pixels(image.width * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  for (std::uint32_t& pixel : pixels) pixel &= 0x00FFFFFF;
  return pixels;
}

std::vector<std::uint32_t> Packed(const std::vector<std::uint32_t>& picture) {
  std::vector<std::uint32_t> packed;
  for (int y = 0; y < kHeight; ++y) {
    auto row = picture.begin() + static_cast<std::ptrdiff_t>(y) * kPitchPixels;
    packed.insert(packed.end(), row, row + kWidth);
  }
  return packed;
}

ino_t InodeOf(const fs::path& file) {
  struct stat status {};
  return ::stat(file.c_str(), &status) == 0 ? status.st_ino : 0;
}

class PngFrames : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "nl-png-frames-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Writes the pictures of these seeds as frames 1, 2, ...
  void WriteRun(const std::vector<std::uint32_t>& seeds) {
    PngFrameWriter writer(dir_.string());
    std::uint64_t number = 0;
    for (std::uint32_t seed : seeds) {
      std::vector<std::uint32_t> picture = Picture(seed);
      ASSERT_TRUE(writer.Write(++number, picture.data(), kWidth, kHeight, kPitchPixels * 4))
          << writer.Problem();
    }
  }
  fs::path File(int number) const {
    char name[32];
    std::snprintf(name, sizeof name, "%06d.png", number);
    return dir_ / name;
  }
  fs::path dir_;
};

TEST_F(PngFrames, HoldExactlyTheFramesAndLinkRepeats) {
  const std::vector<std::uint32_t> seeds = {1, 1, 1, 2, 1, 1};
  WriteRun(seeds);
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    EXPECT_EQ(Decoded(File(static_cast<int>(i + 1))), Packed(Picture(seeds[i]))) << i + 1;
  }
  EXPECT_EQ(InodeOf(File(2)), InodeOf(File(1)));
  EXPECT_EQ(InodeOf(File(3)), InodeOf(File(1)));
  EXPECT_NE(InodeOf(File(4)), InodeOf(File(3)));
  EXPECT_NE(InodeOf(File(5)), InodeOf(File(1)));  // equal to an older frame only: encoded again
  EXPECT_EQ(InodeOf(File(6)), InodeOf(File(5)));
}

TEST_F(PngFrames, RewritingAFolderOfLinksKeepsEveryFrameItsOwn) {
  WriteRun({7, 7, 7});
  WriteRun({8, 9, 9});
  EXPECT_EQ(Decoded(File(1)), Packed(Picture(8)));
  EXPECT_EQ(Decoded(File(2)), Packed(Picture(9)));
  EXPECT_EQ(Decoded(File(3)), Packed(Picture(9)));
}

TEST_F(PngFrames, AFrameThatCannotBeWrittenIsNamed) {
  PngFrameWriter writer((dir_ / "missing-folder").string());
  std::vector<std::uint32_t> picture = Picture(1);
  EXPECT_FALSE(writer.Write(1, picture.data(), kWidth, kHeight, kPitchPixels * 4));
  EXPECT_NE(writer.Problem().find("missing-folder/000001.png"), std::string::npos)
      << writer.Problem();
}

}  // namespace
}  // namespace nl::render
