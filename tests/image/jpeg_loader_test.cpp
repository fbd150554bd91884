// DecodeJPG's pixel buffer (row strides, bottom-up rows, blue-green-red order, grey pictures)
// against libjpeg's own decode of the same file; LoadJPG's surface; and the boxes and errors of
// files that are missing, not JPEG, empty or of an unsupported kind, with every file closed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/bitmap.h"
#include "engine/error.h"
#include "image/loaders.h"
#include "platform/diag/faults.h"
#include "tests/image/fixture_images.h"
#include "tests/support/image_fixture.h"

namespace nl::test {
namespace {

// Samples that vary across the picture in every component.
std::vector<std::uint8_t> Gradient(int width, int height, int components) {
  std::vector<std::uint8_t> samples;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < components; ++c) {
        // The 85 between components keeps red, green and blue apart, so a swapped order shows. In
        // a 5 x 3 picture, x = 2, y = 1 gives 127 + 127 = 254 for component 0, and 339 % 256 = 83
        // for component 1. The max calls prevent a division by zero when a side is one pixel.
        samples.push_back(static_cast<std::uint8_t>(
            (x * 255 / std::max(1, width - 1) + 85 * c + y * 255 / std::max(1, height - 1)) % 256));
      }
    }
  }
  return samples;
}

class JpegLoaderTest : public ImageTest {
 protected:
  std::string WriteJpegFixture(int width, int height, int components) {
    const std::string path = TempPath("picture.jpg");
    // A failed write is only recorded here; the path is returned all the same and the test goes
    // on.
    EXPECT_TRUE(WriteJpeg(path, width, height, components, Gradient(width, height, components)));
    return path;
  }
};

TEST_F(JpegLoaderTest, BufferHoldsBottomUpBlueGreenRedRowsWithPaddedStrides) {
  const struct {
    int width;
    int height;
    int components;
    // Bytes from one row to the next: three per pixel, rounded up to a multiple of 4. Width 5
    // needs 15 and takes 16, width 1 needs 3 and takes 4, while width 4 needs exactly 12.
    std::size_t stride;
  } kCases[] = {
      {1, 3, 3, 4},      {4, 2, 3, 12}, {5, 3, 3, 16},
      {640, 4, 3, 1920}, {1, 2, 1, 4},  {5, 3, 1, 16},  // grey: 3 bytes a pixel all the same
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("width " + std::to_string(c.width) + ", components " +
                 std::to_string(c.components));
    const std::string path = WriteJpegFixture(c.width, c.height, c.components);
    // JPEG is lossy, so the expected samples come from decoding the same file and not from
    // Gradient's values.
    const DecodedJpeg reference = ReferenceDecodeJpeg(path);
    ASSERT_EQ(reference.components, c.components);

    DWORD width = 0, height = 0;
    // The caller owns the buffer DecodeJPG returns. The unique_ptr frees it with delete[] even
    // when an ASSERT leaves the test early.
    std::unique_ptr<unsigned char[]> pixels(DecodeJPG(path.c_str(), &width, &height));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, static_cast<DWORD>(c.width));
    EXPECT_EQ(height, static_cast<DWORD>(c.height));
    for (int y = 0; y < c.height; ++y) {
      // The picture's top row is the buffer's last.
      const unsigned char* row = pixels.get() + (c.height - 1 - y) * c.stride;
      for (int x = 0; x < c.width; ++x) {
        // The reference is top-down, without row padding, and has one sample per pixel for grey.
        // For the 5 x 3 colour picture, pixel (2, 1) starts at (5 + 2) * 3 = 21 here, but at 16 +
        // 6 = 22 in the loader's buffer.
        const std::uint8_t* sample = &reference.samples[(y * c.width + x) * c.components];
        const std::uint8_t red = sample[0];
        // A grey picture's single sample must appear in all three bytes of the pixel.
        const std::uint8_t green = c.components == 3 ? sample[1] : sample[0];
        const std::uint8_t blue = c.components == 3 ? sample[2] : sample[0];
        ASSERT_EQ(row[3 * x], blue) << "(" << x << ", " << y << ")";
        ASSERT_EQ(row[3 * x + 1], green) << "(" << x << ", " << y << ")";
        ASSERT_EQ(row[3 * x + 2], red) << "(" << x << ", " << y << ")";
      }
    }
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(JpegLoaderTest, SurfaceShowsThePictureUpright) {
  for (int components : {3, 1}) {
    SCOPED_TRACE("components " + std::to_string(components));
    const std::string path = WriteJpegFixture(7, 5, components);
    const DecodedJpeg reference = ReferenceDecodeJpeg(path);
    QN_CBitmap bitmap;
    bitmap.CreateSurfaceFromJPG(path.c_str());
    EXPECT_EQ(bitmap.srcRect.right, 7);
    EXPECT_EQ(bitmap.srcRect.bottom, 5);
    EXPECT_EQ(bitmap.width, 7u);
    EXPECT_EQ(bitmap.height, 5u);
    // Only a lower bound, four bytes for each of the 7 pixels, because a surface may have longer
    // rows.
    EXPECT_GE(bitmap.pitch, 7 * 4);
    const ddraw::PixelView view = ddraw::ViewPixels(bitmap.surface);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 7; ++x) {
        // Both sides count rows from the top here, so y is not mirrored as it is for DecodeJPG's
        // buffer.
        const std::uint8_t* s = &reference.samples[(y * 7 + x) * components];
        // Red goes in the high byte and blue in the low one. Multiplying a grey sample by 0x010101
        // copies it into all three, so 0x40 becomes 0x404040.
        const std::uint32_t expected =
            components == 3 ? (s[0] << 16) | (s[1] << 8) | s[2] : s[0] * 0x010101u;
        EXPECT_EQ(Rgb(view.At(x, y)), expected) << "(" << x << ", " << y << ")";
      }
    }
  }
}

// The same JPEG with another size in its frame header (the baseline SOF0 marker).
std::string WithClaimedSize(std::string jpeg, std::uint16_t width, std::uint16_t height) {
  // After the two marker bytes come a two-byte length and one precision byte, so height starts at
  // offset 5 and width at 7, both high byte first. 20000 is 0x4E20, written as 4E then 20.
  const std::size_t sof = jpeg.find("\xFF\xC0");
  // ADD_FAILURE is used because a fatal ASSERT cannot stand in a function that returns a value.
  // The JPEG then goes back unchanged.
  if (sof == std::string::npos)
    ADD_FAILURE() << "no SOF0 marker";
  else {
    jpeg[sof + 5] = static_cast<char>(height >> 8);
    jpeg[sof + 6] = static_cast<char>(height & 0xFF);
    jpeg[sof + 7] = static_cast<char>(width >> 8);
    jpeg[sof + 8] = static_cast<char>(width & 0xFF);
  }
  return jpeg;
}

// What the user sees for files that do not decode: the library's box first, where there is one,
// then the QN_Error; no file stays open.
TEST_F(JpegLoaderTest, FilesThatDoNotDecodeShowTheirBoxesInOrder) {
  // The signature's first two bytes are the 0x89 0x50 quoted in the expected box.
  std::string png("\x89PNG\r\n\x1a\n", 8);
  png.append(40, '\0');
  std::vector<std::uint8_t> cmyk(4 * 4 * 4, 77);
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;  // null: no file
    std::vector<ShownBox> boxes;
    std::string error;
  } kCases[] = {
      {"missing", nullptr, {}, "Couldn't open JPEG-File!"},
      {"a PNG",
       [&](const std::string& p) { WriteFile(p, png); },
       {{"JPEG Fatal Error", "Not a JPEG file: starts with 0x89 0x50"}},
       "Unable to load the JPG File"},
      {"empty",
       [&](const std::string& p) { WriteFile(p, ""); },
       {{"JPEG Fatal Error", "Empty input file"}},
       "Unable to load the JPG File"},
      {"CMYK",
       [&](const std::string& p) { EXPECT_TRUE(WriteJpeg(p, 4, 4, 4, cmyk)); },
       {{"JPEG Fatal Error",
         "Unsupported number of color components: 4 (a grey or color picture is needed)"}},
       "Unable to load the JPG File"},
      {"claiming 20000 pixels a side",
       [&](const std::string& p) {
         // A real 8 x 8 picture is written first and only its header is altered, so the size limit
         // is tested without encoding a huge image.
         EXPECT_TRUE(WriteJpeg(p, 8, 8, 3, std::vector<std::uint8_t>(8 * 8 * 3, 90)));
         WriteFile(p, WithClaimedSize(ReadFile(p), 20000, 20000));
       },
       {{"JPEG Fatal Error", "Picture too large: 20000 x 20000 (at most 16384 pixels a side)"}},
       "Unable to load the JPG File"},
  };
  const int filesBefore = OpenFileCount();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The list is shared by the whole test, so it is emptied for each case to compare only that
    // case's boxes.
    boxes_.clear();
    const std::string path = TempPath(std::string(c.name) + ".jpg");
    if (c.make) c.make(path);
    QN_CBitmap bitmap;
    EXPECT_EQ(ErrorOf([&] { bitmap.CreateSurfaceFromJPG(path.c_str()); }), c.error);
    EXPECT_EQ(boxes_, c.boxes);
    // A failed load must leave the bitmap as it was built: no surface and an empty rectangle.
    EXPECT_EQ(bitmap.surface, nullptr);
    EXPECT_EQ(bitmap.srcRect.right, 0);
  }
  EXPECT_EQ(OpenFileCount(), filesBefore);
}

// A file cut short decodes to its last row with what the library fills in, without a box.
TEST_F(JpegLoaderTest, TruncatedFileStillLoads) {
  const std::string path = WriteJpegFixture(32, 32, 3);
  // The bytes must be read before the next line overwrites the same file with its first half.
  const std::string bytes = ReadFile(path);
  WriteFile(path, bytes.substr(0, bytes.size() / 2));
  QN_CBitmap bitmap;
  bitmap.CreateSurfaceFromJPG(path.c_str());
  EXPECT_EQ(bitmap.width, 32u);
  // libjpeg treats a premature end of data as a warning, not a fatal error, so no box is due.
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(JpegLoaderTest, PlatformFailuresRaiseTheLoadersErrors) {
  // One valid file serves every step below, so the failures come from the injected faults or the
  // null path, not from decoding.
  const std::string path = WriteJpegFixture(8, 8, 3);
  const int filesBefore = OpenFileCount();

  diag::InjectFault("CreateSurface", 1, DDERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(ErrorOf([&] { QN_CBitmap().CreateSurfaceFromJPG(path.c_str()); }),
            "LoadJPG : Can't Create the surface");
  // Each fault is cleared before the next is injected, so that it cannot affect a later load.
  diag::ClearFaults();

  diag::InjectFault("ReleaseDC", 1, DDERR_GENERIC);
  EXPECT_EQ(ErrorOf([&] { QN_CBitmap().CreateSurfaceFromJPG(path.c_str()); }),
            "LoadJPG : Can't Release The DC");
  diag::ClearFaults();

  diag::InjectFault("GetSurfaceDesc", 1, DDERR_SURFACELOST);
  EXPECT_EQ(ErrorOf([&] { QN_CBitmap().CreateSurfaceFromJPG(path.c_str()); }),
            "Unable to Get Surface Descriptor.\nDDERR_SURFACELOST");
  diag::ClearFaults();

  // Without a device context the surface comes back without the picture, silently.
  diag::InjectFault("GetDC", 1, DDERR_CANTCREATEDC);
  // This bitmap has a name because it is inspected after the load; no error is expected, so the
  // call is not wrapped in ErrorOf.
  QN_CBitmap blank;
  blank.CreateSurfaceFromJPG(path.c_str());
  diag::ClearFaults();
  EXPECT_EQ(blank.width, 8u);
  EXPECT_EQ(Rgb(ddraw::ViewPixels(blank.surface).At(3, 3)), 0u);

  // A null path has its own message, distinct from the one for a file that cannot be opened.
  EXPECT_EQ(ErrorOf([&] { QN_CBitmap().CreateSurfaceFromJPG(nullptr); }),
            "CreateSurfaceFromJPG : Null Referenced String.");
  // One count covers all five loads above, including those that ended in an error after the file
  // was opened.
  EXPECT_EQ(OpenFileCount(), filesBefore);
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
}  // namespace nl::test
