// LoadPNG through its two callers: every colour type and bit depth reaching the surface with
// exact pixels, transparency chunks, interlacing, damage after the image data, and the silent
// failures that leave the caller as it was with every file closed.
#include <png.h>

#include <string>
#include <vector>

#include "engine/bitmap.h"
#include "engine/error.h"
#include "engine/sprite.h"
#include "platform/diag/faults.h"
#include "tests/image/fixture_images.h"
#include "tests/support/case_name.h"
#include "tests/support/image_fixture.h"

namespace nl::test {
namespace {

std::uint32_t MaxValue(int bitDepth) {
  return (1u << bitDepth) - 1;
}

// Sample values that differ from pixel to pixel and sample to sample. 16-bit samples carry a low
// byte below 0x80, so that dropping it and rounding it away agree.
PngPicture MakePicture(int colorType, int bitDepth, int width = 5, int height = 3) {
  PngPicture spec;
  spec.width = width;
  spec.height = height;
  spec.colorType = colorType;
  spec.bitDepth = bitDepth;
  spec.comment = "after the image data";  // a chunk after IDAT, for the damage tests
  const int samples = SamplesPerPixel(colorType);
  const std::uint32_t paletteSize = std::min<std::uint32_t>(MaxValue(bitDepth) + 1, 16);
  for (int i = 0; i < width * height; ++i) {
    for (int s = 0; s < samples; ++s) {
      const std::uint32_t v = static_cast<std::uint32_t>(i * 37 + s * 101 + 13);
      if (colorType == PNG_COLOR_TYPE_PALETTE) {
        spec.values.push_back(v % paletteSize);
      } else if (bitDepth == 16) {
        spec.values.push_back(((v % 256) << 8) | 0x40);
      } else {
        spec.values.push_back(v % (MaxValue(bitDepth) + 1));
      }
    }
  }
  for (std::uint32_t k = 0; k < paletteSize && colorType == PNG_COLOR_TYPE_PALETTE; ++k) {
    spec.palette.push_back({static_cast<std::uint8_t>(16 * k + 3),
                            static_cast<std::uint8_t>(255 - 9 * k),
                            static_cast<std::uint8_t>(100 + 7 * k)});
  }
  return spec;
}

// What pixel i of the image must look like on the surface: 8-bit red, green, blue.
std::uint32_t ExpectedPixel(const PngPicture& spec, int i) {
  const int samples = SamplesPerPixel(spec.colorType);
  auto sample = [&](int s) -> std::uint32_t {
    const std::uint32_t v = spec.values[static_cast<std::size_t>(i) * samples + s];
    if (spec.bitDepth == 16) return v >> 8;
    return v * 255 / MaxValue(spec.bitDepth);  // 1-, 2-, 4-bit grey scales to full range
  };
  std::uint32_t r, g, b;
  switch (spec.colorType) {
    case PNG_COLOR_TYPE_PALETTE: {
      const PngColor& c = spec.palette[spec.values[i]];
      r = c.r, g = c.g, b = c.b;
      break;
    }
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_RGB_ALPHA:
      r = sample(0), g = sample(1), b = sample(2);
      break;
    default:  // grey, grey with alpha
      r = g = b = sample(0);
      break;
  }
  return (r << 16) | (g << 8) | b;
}

class PngLoaderTest : public ImageTest {
 protected:
  std::string WritePng(const std::string& name, const std::string& bytes) {
    const std::string path = TempPath(name);
    WriteFile(path, bytes);
    return path;
  }

  void ExpectPicture(IDirectDrawSurface7* surface, const PngPicture& spec) {
    const ddraw::PixelView view = ddraw::ViewPixels(surface);
    ASSERT_EQ(view.width, spec.width);
    ASSERT_EQ(view.height, spec.height);
    for (int y = 0; y < spec.height; ++y) {
      for (int x = 0; x < spec.width; ++x) {
        EXPECT_EQ(Rgb(view.At(x, y)), ExpectedPixel(spec, y * spec.width + x))
            << "pixel (" << x << ", " << y << ")";
      }
    }
  }
};

struct ColorCase {
  const char* name;
  int colorType;
  int bitDepth;
};

void PrintTo(const ColorCase& c, std::ostream* os) {
  *os << c.name;
}

class PngColorTypeTest : public PngLoaderTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(PngColorTypeTest, BitmapShowsTheImagePixelForPixel) {
  const PngPicture spec = MakePicture(GetParam().colorType, GetParam().bitDepth);
  const std::string path = WritePng("picture.png", EncodePng(spec));
  QN_CBitmap bitmap;
  bitmap.CreateSurfaceFromPNG(path.c_str());
  ASSERT_NE(bitmap.surface, nullptr);
  ExpectPicture(bitmap.surface, spec);
  EXPECT_EQ(bitmap.srcRect.right, spec.width);
  EXPECT_EQ(bitmap.srcRect.bottom, spec.height);
  EXPECT_EQ(bitmap.width, static_cast<DWORD>(spec.width));
  EXPECT_EQ(bitmap.height, static_cast<DWORD>(spec.height));
  EXPECT_TRUE(boxes_.empty());
}

TEST_P(PngColorTypeTest, SpriteFrameShowsTheImagePixelForPixel) {
  const PngPicture spec = MakePicture(GetParam().colorType, GetParam().bitDepth);
  const std::string path = WritePng("frame.png", EncodePng(spec));
  QN_CSprite sprite;
  sprite.LoadFrame(0, path.c_str());
  ASSERT_EQ(sprite.frameCount, 1u);
  ASSERT_NE(sprite.frames[0], nullptr);
  ExpectPicture(sprite.frames[0], spec);
  EXPECT_EQ(sprite.srcRect.right, spec.width);
  EXPECT_EQ(sprite.srcRect.bottom, spec.height);
  sprite.DestroyFrames();
}

// Every colour type with every bit depth that PNG allows for it.
INSTANTIATE_TEST_SUITE_P(AllDepths, PngColorTypeTest,
                         ::testing::Values(ColorCase{"Grey1", PNG_COLOR_TYPE_GRAY, 1},
                                           ColorCase{"Grey2", PNG_COLOR_TYPE_GRAY, 2},
                                           ColorCase{"Grey4", PNG_COLOR_TYPE_GRAY, 4},
                                           ColorCase{"Grey8", PNG_COLOR_TYPE_GRAY, 8},
                                           ColorCase{"Grey16", PNG_COLOR_TYPE_GRAY, 16},
                                           ColorCase{"Rgb8", PNG_COLOR_TYPE_RGB, 8},
                                           ColorCase{"Rgb16", PNG_COLOR_TYPE_RGB, 16},
                                           ColorCase{"Palette1", PNG_COLOR_TYPE_PALETTE, 1},
                                           ColorCase{"Palette2", PNG_COLOR_TYPE_PALETTE, 2},
                                           ColorCase{"Palette4", PNG_COLOR_TYPE_PALETTE, 4},
                                           ColorCase{"Palette8", PNG_COLOR_TYPE_PALETTE, 8},
                                           ColorCase{"GreyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
                                           ColorCase{"GreyAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
                                           ColorCase{"RgbAlpha8", PNG_COLOR_TYPE_RGB_ALPHA, 8},
                                           ColorCase{"RgbAlpha16", PNG_COLOR_TYPE_RGB_ALPHA, 16}),
                         nl::test::CaseName{});

// Transparency chunks change nothing on the surface: a palette's transparent entries show their
// colours, and a grey picture (whose rows gain an alpha channel) shows its greys, not a skewed
// picture read at the wrong number of bytes per pixel.
TEST_F(PngLoaderTest, TransparencyChunksLoadOpaque) {
  PngPicture palette = MakePicture(PNG_COLOR_TYPE_PALETTE, 8);
  palette.paletteAlpha = {0, 128, 255, 0};
  PngPicture rgb = MakePicture(PNG_COLOR_TYPE_RGB, 8);
  rgb.transparentColor = true;
  rgb.transparentValue[0] = rgb.values[0];
  rgb.transparentValue[1] = rgb.values[1];
  rgb.transparentValue[2] = rgb.values[2];
  PngPicture grey = MakePicture(PNG_COLOR_TYPE_GRAY, 8, 7, 3);
  grey.transparentColor = true;
  grey.transparentValue[0] = grey.values[0];
  PngPicture grey2 = MakePicture(PNG_COLOR_TYPE_GRAY, 2, 5, 3);
  grey2.transparentColor = true;
  grey2.transparentValue[0] = grey2.values[1];

  for (const PngPicture* spec : {&palette, &rgb, &grey, &grey2}) {
    SCOPED_TRACE("colour type " + std::to_string(spec->colorType) + ", depth " +
                 std::to_string(spec->bitDepth));
    const std::string path = WritePng("trns.png", EncodePng(*spec));
    QN_CBitmap bitmap;
    bitmap.CreateSurfaceFromPNG(path.c_str());
    ASSERT_NE(bitmap.surface, nullptr);
    ExpectPicture(bitmap.surface, *spec);
  }
}

// Interlaced pictures, put together by libpng, without a word on stderr (libpng asks for its
// interlace handling to be turned on otherwise).
TEST_F(PngLoaderTest, InterlacedImagesLoadWholeAndQuietly) {
  for (ColorCase c :
       {ColorCase{"rgb", PNG_COLOR_TYPE_RGB, 8}, ColorCase{"grey", PNG_COLOR_TYPE_GRAY, 4},
        ColorCase{"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 16}}) {
    SCOPED_TRACE(c.name);
    PngPicture spec = MakePicture(c.colorType, c.bitDepth, 11, 9);
    spec.interlaced = true;
    const std::string path = WritePng("interlaced.png", EncodePng(spec));
    QN_CBitmap bitmap;
    ::testing::internal::CaptureStderr();
    bitmap.CreateSurfaceFromPNG(path.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(bitmap.surface, nullptr);
    ExpectPicture(bitmap.surface, spec);
  }
}

// What follows the image data cannot take the picture away: a damaged ancillary chunk (a
// warning, which stays off stderr), a damaged IEND and a file that ends after the image data
// (errors while finishing, which libpng's own error handler writes to stderr).
TEST_F(PngLoaderTest, DamageAfterTheImageDataStillLoads) {
  const PngPicture spec = MakePicture(PNG_COLOR_TYPE_RGB, 8);
  const std::string good = EncodePng(spec);
  const std::string cut = good.substr(0, good.rfind("tEXt") - 4);
  const struct {
    const char* name;
    std::string bytes;
    bool warningOnly;
  } kCases[] = {
      {"damaged text chunk", DamageChunkCrc(good, "tEXt"), true},
      {"damaged IEND", DamageChunkCrc(good, "IEND"), false},
      {"cut after the image data", cut, false},
  };
  const int filesBefore = OpenFileCount();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = WritePng("damaged.png", c.bytes);
    QN_CBitmap bitmap;
    ::testing::internal::CaptureStderr();
    bitmap.CreateSurfaceFromPNG(path.c_str());
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (c.warningOnly) {
      EXPECT_EQ(said, "");
    }
    ASSERT_NE(bitmap.surface, nullptr);
    ExpectPicture(bitmap.surface, spec);
    EXPECT_EQ(bitmap.width, 5u);

    QN_CSprite sprite;
    sprite.LoadFrame(0, path.c_str());
    EXPECT_EQ(sprite.frameCount, 1u);
    ASSERT_NE(sprite.frames[0], nullptr);
    ExpectPicture(sprite.frames[0], spec);
    sprite.DestroyFrames();
  }
  EXPECT_EQ(OpenFileCount(), filesBefore);
  EXPECT_TRUE(boxes_.empty());
}

// Files that never become a picture: nothing reported, the caller unchanged, no file left open.
TEST_F(PngLoaderTest, UndecodableFilesAreSilentAndLeaveTheCallerUnchanged) {
  const std::string good = EncodePng(MakePicture(PNG_COLOR_TYPE_RGB, 8));
  const struct {
    const char* name;
    std::string bytes;  // empty with `missing`: no file at all
    bool missing;
  } kCases[] = {
      {"missing file", "", true},
      {"empty file", "", false},
      {"a JPEG", "\xFF\xD8\xFF\xE0" + std::string(60, 'j'), false},
      {"signature only", good.substr(0, 8), false},
      {"cut in the header", good.substr(0, 20), false},
      {"cut in the image data", good.substr(0, good.find("IDAT") + 12), false},
      {"damaged header", DamageChunkCrc(good, "IHDR"), false},
      {"damaged image data", DamageChunkCrc(good, "IDAT"), false},
  };
  const int filesBefore = OpenFileCount();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = TempPath(std::string(c.name) + ".png");
    if (!c.missing) WriteFile(path, c.bytes);

    QN_CBitmap bitmap;
    EXPECT_NO_THROW(bitmap.CreateSurfaceFromPNG(path.c_str()));
    EXPECT_EQ(bitmap.surface, nullptr);
    EXPECT_EQ(bitmap.srcRect.right, 0);
    EXPECT_EQ(bitmap.width, 0u);

    QN_CSprite sprite;
    EXPECT_NO_THROW(sprite.LoadFrame(0, path.c_str()));
    EXPECT_EQ(sprite.frameCount, 0u);
    sprite.DestroyFrames();
  }
  EXPECT_EQ(OpenFileCount(), filesBefore);
  EXPECT_TRUE(boxes_.empty());
}

// The two callers part ways when the surface cannot be created.
TEST_F(PngLoaderTest, FailedSurfaceIsSilentForABitmapAndAnErrorForASpriteFrame) {
  const std::string path = WritePng("frame.png", EncodePng(MakePicture(PNG_COLOR_TYPE_RGB, 8)));
  const int filesBefore = OpenFileCount();

  diag::InjectFault("CreateSurface", 1, DDERR_OUTOFMEMORY);
  QN_CBitmap bitmap;
  EXPECT_NO_THROW(bitmap.CreateSurfaceFromPNG(path.c_str()));
  EXPECT_EQ(bitmap.surface, nullptr);
  EXPECT_EQ(bitmap.srcRect.right, 0);
  diag::ClearFaults();

  diag::InjectFault("CreateSurface", 1, DDERR_OUTOFMEMORY);
  QN_CSprite sprite;
  try {
    sprite.LoadFrame(0, path.c_str());
    ADD_FAILURE() << "no QN_Error";
  } catch (const QN_Error& e) {
    EXPECT_EQ(std::string(e.message), "Unable to load " + path);
  }
  diag::ClearFaults();
  EXPECT_EQ(sprite.frameCount, 1u) << "the slot is counted before the surface is created";
  EXPECT_EQ(sprite.frames[0], nullptr);
  EXPECT_EQ(OpenFileCount(), filesBefore);
  sprite.DestroyFrames();
}

// Without a device context the surface is kept, as created, and nothing is reported.
TEST_F(PngLoaderTest, NoDeviceContextKeepsTheBlankSurface) {
  const std::string path = WritePng("frame.png", EncodePng(MakePicture(PNG_COLOR_TYPE_RGB, 8)));
  diag::InjectFault("GetDC", 1, DDERR_CANTCREATEDC);
  QN_CBitmap bitmap;
  bitmap.CreateSurfaceFromPNG(path.c_str());
  diag::ClearFaults();
  ASSERT_NE(bitmap.surface, nullptr);
  EXPECT_EQ(bitmap.srcRect.right, 5);
  EXPECT_EQ(bitmap.width, 5u);
  EXPECT_EQ(Rgb(ddraw::ViewPixels(bitmap.surface).At(0, 0)), 0u);
  EXPECT_TRUE(boxes_.empty());
}

// RefreshDesc's failure inside the load is the bitmap's own error, with the file closed.
TEST_F(PngLoaderTest, DescriptorFailureDuringTheLoadIsReported) {
  const std::string path = WritePng("frame.png", EncodePng(MakePicture(PNG_COLOR_TYPE_RGB, 8)));
  const int filesBefore = OpenFileCount();
  diag::InjectFault("GetSurfaceDesc", 1, DDERR_SURFACELOST);
  QN_CBitmap bitmap;
  try {
    bitmap.CreateSurfaceFromPNG(path.c_str());
    ADD_FAILURE() << "no QN_Error";
  } catch (const QN_Error& e) {
    EXPECT_STREQ(e.message, "Unable to Get Surface Descriptor.\nDDERR_SURFACELOST");
  }
  diag::ClearFaults();
  EXPECT_EQ(OpenFileCount(), filesBefore);
}

}  // namespace
}  // namespace nl::test
