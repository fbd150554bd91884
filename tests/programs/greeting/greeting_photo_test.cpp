// The greeting's photo: read upright whatever EXIF orientation its camera wrote, refused with a
// message naming the file when it is no picture, a damaged one or too large (its size read from
// the header, before any pixels), and drawn cropped to fill the card's frame beside the texts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "programs/greeting/card_layout.h"
#include "programs/greeting/exif_orientation.h"
#include "programs/greeting/photo_loader.h"
#include "programs/media/jpeg_writer.h"
#include "programs/media/png_writer.h"
#include "tests/programs/greeting/greeting_fixture.h"
#include "tests/support/case_name.h"

namespace nl::greeting {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

constexpr std::uint32_t kRed = 0xE02020, kGreen = 0x20C040, kBlue = 0x2040E0, kWhite = 0xF0F0F0;

// A folder of its own for each test, removed after it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "greeting_photo_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~ScratchFolder() { fs::remove_all(path_); }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A JPEG (quality 100, no subsampling) of `width` x `height` whose four quadrants have the
// colours of `quadrants`: top left, top right, bottom left, bottom right.
Bytes QuadrantJpeg(int width, int height, const std::uint32_t (&quadrants)[4]) {
  Bytes samples;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t colour = quadrants[(y >= height / 2) * 2 + (x >= width / 2)];
      samples.insert(samples.end(),
                     {static_cast<std::uint8_t>(colour >> 16),
                      static_cast<std::uint8_t>(colour >> 8), static_cast<std::uint8_t>(colour)});
    }
  }
  ScratchFolder folder;
  EXPECT_TRUE(media::WriteJpeg(folder / "quadrants.jpg", width, height, 3, samples));
  return ReadFile(folder / "quadrants.jpg");
}

// An APP1 Exif block holding one IFD0 entry, the orientation, right after the JPEG's SOI.
Bytes WithOrientation(Bytes jpeg, int orientation, bool bigEndian) {
  auto u16 = [bigEndian](unsigned value) {
    return bigEndian ? Bytes{std::uint8_t(value >> 8), std::uint8_t(value)}
                     : Bytes{std::uint8_t(value), std::uint8_t(value >> 8)};
  };
  Bytes tiff = bigEndian ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
  for (const Bytes& part : {u16(42), bigEndian ? Bytes{0, 0, 0, 8} : Bytes{8, 0, 0, 0}, u16(1),
                            u16(0x0112), u16(3), bigEndian ? Bytes{0, 0, 0, 1} : Bytes{1, 0, 0, 0},
                            u16(static_cast<unsigned>(orientation)), Bytes{0, 0, 0, 0, 0, 0}}) {
    tiff.insert(tiff.end(), part.begin(), part.end());
  }
  Bytes block{0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  block.insert(block.end(), tiff.begin(), tiff.end());
  block[2] = static_cast<std::uint8_t>((block.size() - 2) >> 8);
  block[3] = static_cast<std::uint8_t>(block.size() - 2);
  jpeg.insert(jpeg.begin() + 2, block.begin(), block.end());
  return jpeg;
}

std::uint32_t PixelAt(const Photo& photo, int x, int y) {
  return photo.pixels[static_cast<std::size_t>(y) * photo.width + x];
}

// Each channel within `tolerance`; alpha ignored.
bool Near(std::uint32_t pixel, std::uint32_t expected, int tolerance) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) -
                 static_cast<int>((expected >> shift) & 0xFF)) > tolerance) {
      return false;
    }
  }
  return true;
}

// ---- EXIF orientation -------------------------------------------------------------------------

// Upright the photo is 48 x 32: red, green over blue, white. Stored, its quadrants are where the
// camera put them for each orientation (5 to 8 stored 32 x 48).
struct OrientationCase {
  int orientation;
  std::uint32_t stored[4];
};

const OrientationCase kOrientations[] = {
    {1, {kRed, kGreen, kBlue, kWhite}}, {2, {kGreen, kRed, kWhite, kBlue}},
    {3, {kWhite, kBlue, kGreen, kRed}}, {4, {kBlue, kWhite, kRed, kGreen}},
    {5, {kRed, kBlue, kGreen, kWhite}}, {6, {kGreen, kWhite, kRed, kBlue}},
    {7, {kWhite, kGreen, kBlue, kRed}}, {8, {kBlue, kRed, kWhite, kGreen}},
};

void PrintTo(const OrientationCase& orientationCase, std::ostream* out) {
  *out << "Orientation" << orientationCase.orientation;
}

class PhotoOrientationTest : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(PhotoOrientationTest, LandsUprightInEitherByteOrder) {
  const bool turned = GetParam().orientation >= 5;
  const Bytes stored = QuadrantJpeg(turned ? 32 : 48, turned ? 48 : 32, GetParam().stored);
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "MM" : "II");
    const Bytes jpeg = WithOrientation(stored, GetParam().orientation, bigEndian);
    EXPECT_EQ(ExifOrientation(jpeg), GetParam().orientation);
    auto photo = DecodePhoto(jpeg, "upright.jpg");
    ASSERT_TRUE(std::holds_alternative<Photo>(photo)) << std::get<GreetingError>(photo).message;
    const Photo& upright = std::get<Photo>(photo);
    ASSERT_EQ(upright.width, 48);
    ASSERT_EQ(upright.height, 32);
    EXPECT_TRUE(Near(PixelAt(upright, 12, 8), kRed, 8)) << std::hex << PixelAt(upright, 12, 8);
    EXPECT_TRUE(Near(PixelAt(upright, 36, 8), kGreen, 8)) << std::hex << PixelAt(upright, 36, 8);
    EXPECT_TRUE(Near(PixelAt(upright, 12, 24), kBlue, 8)) << std::hex << PixelAt(upright, 12, 24);
    EXPECT_TRUE(Near(PixelAt(upright, 36, 24), kWhite, 8)) << std::hex << PixelAt(upright, 36, 24);
  }
}

INSTANTIATE_TEST_SUITE_P(Exif, PhotoOrientationTest, ::testing::ValuesIn(kOrientations),
                         nl::test::CaseName{});

// Blocks that lie about their lengths, offsets and counts are read as no orientation.
TEST(ExifOrientationTest, ABlockThatLiesGivesTheStoredOrientation) {
  const Bytes good = WithOrientation({0xFF, 0xD8, 0xFF, 0xD9}, 6, true);
  ASSERT_EQ(ExifOrientation(good), 6);
  const std::size_t tiff = 2 + 10;  // SOI, then the block's marker, length and "Exif\0\0"
  const struct {
    const char* name;
    std::function<void(Bytes&)> change;
  } kLies[] = {
      {"block longer than the file", [](Bytes& b) { b[4] = 0x7F; }},
      {"cut inside the entry", [](Bytes& b) { b.resize(b.size() - 10); }},
      {"directory past the block", [&](Bytes& b) { b[tiff + 4] = 0x7F; }},
      {"65535 entries, the first no orientation",
       [&](Bytes& b) { b[tiff + 8] = b[tiff + 9] = 0xFF, b[tiff + 11] = 0x11; }},
      {"not a short", [&](Bytes& b) { b[tiff + 13] = 4; }},
      {"orientation 9", [&](Bytes& b) { b[tiff + 19] = 9; }},
      {"orientation 0", [&](Bytes& b) { b[tiff + 19] = 0; }},
      {"byte order XX", [&](Bytes& b) { b[tiff] = b[tiff + 1] = 'X'; }},
      {"no start of image", [](Bytes& b) { b[1] = 0; }},
  };
  for (const auto& lie : kLies) {
    Bytes jpeg = good;
    lie.change(jpeg);
    EXPECT_EQ(ExifOrientation(jpeg), 1) << lie.name;
  }
}

// ---- Refusals ---------------------------------------------------------------------------------

// A valid 64 x 64 JPEG and PNG, the raw material of the damaged files.
Bytes SmallJpeg() {
  return QuadrantJpeg(64, 64, {kRed, kGreen, kBlue, kWhite});
}

Bytes SmallPng() {
  const std::string png = media::EncodePng(media::SolidPng(64, 64, kGreen));
  return Bytes(png.begin(), png.end());
}

Bytes BigEndian32(std::uint32_t value) {
  return {std::uint8_t(value >> 24), std::uint8_t(value >> 16), std::uint8_t(value >> 8),
          std::uint8_t(value)};
}

// The JPEG's frame header (SOF0) claims 10000 x 6000 pixels; the data stays 64 x 64's.
Bytes SixtyMegapixelJpeg() {
  Bytes jpeg = SmallJpeg();
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = 6000 >> 8, jpeg[i + 6] = 6000 & 0xFF;
      jpeg[i + 7] = 10000 >> 8, jpeg[i + 8] = 10000 & 0xFF;
      return jpeg;
    }
  }
  ADD_FAILURE() << "no SOF0";
  return jpeg;
}

// The PNG's IHDR claims 10000 x 6000 pixels, with its checksum made right again.
Bytes SixtyMegapixelPng() {
  Bytes png = SmallPng();
  const Bytes width = BigEndian32(10000), height = BigEndian32(6000);
  std::copy(width.begin(), width.end(), png.begin() + 16);
  std::copy(height.begin(), height.end(), png.begin() + 20);
  const Bytes crc = BigEndian32(static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
  std::copy(crc.begin(), crc.end(), png.begin() + 29);
  return png;
}

Bytes RandomBytes(std::size_t count, const Bytes& prefix = {}) {
  std::mt19937 random(2026);
  Bytes bytes = prefix;
  while (bytes.size() < count) bytes.push_back(static_cast<std::uint8_t>(random()));
  return bytes;
}

Bytes FirstHalf(Bytes bytes) {
  bytes.resize(bytes.size() / 2);
  return bytes;
}

struct RefusalCase {
  const char* name;
  // Makes the file at the path; writes nothing for a missing one.
  std::function<void(const fs::path&)> make;
  GreetingError::Reason reason;
  const char* saying;  // a part of the message
};

void PrintTo(const RefusalCase& refusal, std::ostream* out) {
  *out << refusal.name;
}

using Reason = GreetingError::Reason;
auto Writes(std::function<Bytes()> bytes) {
  return [bytes](const fs::path& path) { WriteFile(path, bytes()); };
}

const RefusalCase kRefusals[] = {
    {"Missing", [](const fs::path&) {}, Reason::kPhotoUnreadable, "No such file"},
    {"Empty", Writes([] { return Bytes{}; }), Reason::kPhotoUnreadable, "empty"},
    {"TruncatedJpeg", Writes([] { return FirstHalf(SmallJpeg()); }), Reason::kPhotoUnreadable,
     "cut short"},
    {"TruncatedPng", Writes([] { return FirstHalf(SmallPng()); }), Reason::kPhotoUnreadable,
     "cut short"},
    {"RandomBytes", Writes([] { return RandomBytes(4096); }), Reason::kPhotoUnreadable,
     "not a JPEG or PNG"},
    {"RandomAfterJpegSignature", Writes([] {
       return RandomBytes(4096, {0xFF, 0xD8, 0xFF});
     }),
     Reason::kPhotoUnreadable, "damaged"},
    {"SixtyMegapixelJpeg", Writes(SixtyMegapixelJpeg), Reason::kPhotoTooLarge,
     "10000 x 6000 pixels (60.0 megapixels)"},
    {"SixtyMegapixelPng", Writes(SixtyMegapixelPng), Reason::kPhotoTooLarge,
     "10000 x 6000 pixels (60.0 megapixels)"},
    {"Folder", [](const fs::path& path) { fs::create_directory(path); }, Reason::kPhotoUnreadable,
     "a folder"},
    {"Fifo", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
     Reason::kPhotoUnreadable, "FIFO"},
};

class PhotoRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// A 60-megapixel header is refused as too large, not as cut short: its size was read before its
// pixels were allocated or decoded. A FIFO is refused without waiting for a writer.
TEST_P(PhotoRefusalTest, SaysWhatIsWrongAndNamesTheFile) {
  ScratchFolder folder;
  const fs::path path = folder / "photo.jpg";
  GetParam().make(path);
  const auto photo = LoadPhoto(path.string());
  ASSERT_TRUE(std::holds_alternative<GreetingError>(photo));
  const GreetingError& error = std::get<GreetingError>(photo);
  EXPECT_EQ(error.reason, GetParam().reason) << error.message;
  EXPECT_EQ(error.detail, path.string());
  EXPECT_NE(error.message.find(path.string()), std::string::npos) << error.message;
  EXPECT_NE(error.message.find(GetParam().saying), std::string::npos) << error.message;
}

INSTANTIATE_TEST_SUITE_P(BadFiles, PhotoRefusalTest, ::testing::ValuesIn(kRefusals),
                         nl::test::CaseName{});

TEST(PhotoLoadTest, ReadsAJpegAndAPngFromTheirFiles) {
  ScratchFolder folder;
  WriteFile(folder / "photo.jpg", SmallJpeg());
  WriteFile(folder / "photo.png", SmallPng());
  const auto jpeg = LoadPhoto((folder / "photo.jpg").string());
  ASSERT_TRUE(std::holds_alternative<Photo>(jpeg)) << std::get<GreetingError>(jpeg).message;
  EXPECT_TRUE(Near(PixelAt(std::get<Photo>(jpeg), 48, 48), kWhite, 8));
  const auto png = LoadPhoto((folder / "photo.png").string());
  ASSERT_TRUE(std::holds_alternative<Photo>(png)) << std::get<GreetingError>(png).message;
  EXPECT_EQ(PixelAt(std::get<Photo>(png), 5, 5), 0xFF000000 | kGreen);
}

// ---- The photo in its frame -------------------------------------------------------------------

// A photo whose pixel (x, y) is colour(x, y), 0xAARRGGBB.
Photo PhotoOf(int width, int height, std::function<std::uint32_t(int, int)> colour) {
  Photo photo{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) photo.pixels.push_back(colour(x, y));
  }
  return photo;
}

// A place in the photo's box inside the border, as fractions of its width and height.
struct Spot {
  float x, y;
  std::uint32_t colour;  // 0xRRGGBB expected there
  int tolerance;
};

struct FrameCase {
  const char* name;
  std::function<Photo()> photo;
  std::vector<Spot> spots;
};

void PrintTo(const FrameCase& frameCase, std::ostream* out) {
  *out << frameCase.name;
}

constexpr std::uint32_t kOpaque = 0xFF000000;
using testing::kBackground;

const FrameCase kFrames[] = {
    // 3:1, cropped about its centre to the frame's 3:4: only the middle third shows, unsqueezed.
    {"WideAndLargerCroppedToItsMiddle",
     [] {
       return PhotoOf(900, 300, [](int x, int) {
         return kOpaque | (x < 300 ? kBlue : x < 600 ? kGreen : kRed);
       });
     },
     {{0.03f, 0.5f, kGreen, 0}, {0.5f, 0.5f, kGreen, 0}, {0.97f, 0.5f, kGreen, 0}}},
    // Single-pixel black and white checks, four times the frame: averaged to grey everywhere.
    {"FineChecksAveragedDown",
     [] {
       return PhotoOf(736, 992,
                      [](int x, int y) { return kOpaque | ((x + y) % 2 ? 0xFFFFFF : 0); });
     },
     {{0.1f, 0.1f, 0x808080, 2}, {0.5f, 0.5f, 0x808080, 2}, {0.77f, 0.33f, 0x808080, 2}}},
    // 30 x 40, yellow over blue, enlarged: each half keeps its colour, the seam is blended.
    {"SmallerEnlargedSmoothly",
     [] {
       return PhotoOf(30, 40, [](int, int y) { return kOpaque | (y < 20 ? 0xF0E020u : kBlue); });
     },
     {{0.5f, 0.2f, 0xF0E020, 0}, {0.5f, 0.8f, kBlue, 0}, {0.5f, 0.5f, 0x889080, 40}}},
    // Opaque red on the left, transparent on the right: the background shows through.
    {"PngAlphaShowsTheBackground",
     [] {
       return PhotoOf(30, 40, [](int x, int) { return x < 15 ? kOpaque | kRed : 0x00FFFFFFu; });
     },
     {{0.25f, 0.5f, kRed, 0}, {0.75f, 0.5f, kBackground, 0}}},
};

class PhotoFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(PhotoFrameTest, FillsTheFrameInsideItsBorder) {
  const Photo photo = GetParam().photo();
  Greeting greeting;
  greeting.recipient = "Zoë";
  greeting.photo = &photo;
  std::vector<std::uint32_t> picture;
  const auto error =
      RenderGreeting(testing::CardFonts(), testing::FlatBackground(), greeting, picture);
  ASSERT_FALSE(error.has_value()) << error->message;
  const PhotoFrameStyle& frame = TheCardLayout().photoFrame;
  const Box inner = frame.Inner();
  auto at = [&](float x, float y) {
    return picture[static_cast<std::size_t>(y) * kPictureWidth + static_cast<std::size_t>(x)];
  };
  for (const Spot& spot : GetParam().spots) {
    const float x = inner.left + spot.x * (inner.right - inner.left);
    const float y = inner.top + spot.y * (inner.bottom - inner.top);
    EXPECT_TRUE(Near(at(x, y), spot.colour, spot.tolerance))
        << spot.x << ", " << spot.y << ": " << std::hex << at(x, y);
  }
  const float middle = (frame.outer.top + frame.outer.bottom) / 2;
  EXPECT_EQ(at(frame.outer.left + frame.border / 2, middle), frame.colour) << "the border";
  EXPECT_EQ(at(frame.outer.right - 1, frame.outer.top), kBackground) << "a rounded corner";
  EXPECT_EQ(at(frame.outer.right + 1, middle), kBackground) << "beside the frame";
}

INSTANTIATE_TEST_SUITE_P(Photos, PhotoFrameTest, ::testing::ValuesIn(kFrames),
                         nl::test::CaseName{});

TEST(PhotoFrameTest, APhotoWithoutItsPixelsIsRefusedAndNothingIsWritten) {
  const Photo hollow{4000, 3000, {}};
  Greeting greeting;
  greeting.photo = &hollow;
  std::vector<std::uint32_t> picture;
  const auto error =
      RenderGreeting(testing::CardFonts(), testing::FlatBackground(), greeting, picture);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->reason, GreetingError::Reason::kPhotoUnreadable);
  EXPECT_TRUE(picture.empty());
}

}  // namespace
}  // namespace nl::greeting
