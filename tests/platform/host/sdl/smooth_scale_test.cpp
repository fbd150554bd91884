// Our smooth scaler against SDL's own bilinear stretch, a flat picture kept exact, and the rows a
// change reaches: drawn alone, they leave the same picture as scaling it whole.
#include "platform/host/sdl/smooth_scale.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/support/numbered_picture.h"

namespace {

using nl::host::SmoothScale;

struct Size {
  int width, height;
};
// The fits of the 640 x 480 picture that are not whole factors (tests/platform/host/sdl table),
// and one smaller than the picture.
const Size kSizes[] = {{800, 600}, {1067, 800}, {1024, 768}, {1170, 878}, {1560, 1170}, {533, 400}};

// A picture with smooth gradients and sharp edges in every channel.
std::vector<std::uint32_t> Scene() {
  std::vector<std::uint32_t> picture(640 * 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      std::uint32_t red = x * 255 / 639, green = (x / 16 + y / 16) % 2 * 255, blue = y * 255 / 479;
      picture[y * 640 + x] = red << 16 | green << 8 | blue;
    }
  }
  return picture;
}

std::vector<std::uint32_t> ScaledWhole(SmoothScale& scale,
                                       const std::vector<std::uint32_t>& picture, Size size) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(size.width) * size.height);
  scale.SetSizes(640, 480, size.width, size.height);
  scale.Scale(picture.data(), 640 * 4, out.data(), size.width * 4, 0, size.height);
  return out;
}

int LargestChannelDifference(std::uint32_t a, std::uint32_t b) {
  int largest = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                         static_cast<int>((b >> shift) & 0xFF)));
  }
  return largest;
}

TEST(SmoothScaleTest, MatchesSdlsBilinearStretchBarRounding) {
  std::vector<std::uint32_t> picture = Scene();
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(picture.data(), 640, 480, 32, 640 * 4,
                                                           SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(source, nullptr);
  SmoothScale scale;
  for (Size size : kSizes) {
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
    std::vector<std::uint32_t> ours = ScaledWhole(scale, picture, size);
    SDL_Surface* theirs =
        SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_EQ(SDL_SoftStretchLinear(source, nullptr, theirs, nullptr), 0) << SDL_GetError();
    int largest = 0;
    double total = 0;
    for (int y = 0; y < size.height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(
          static_cast<const std::uint8_t*>(theirs->pixels) + y * theirs->pitch);
      for (int x = 0; x < size.width; ++x) {
        int difference = LargestChannelDifference(ours[y * size.width + x], row[x]);
        largest = std::max(largest, difference);
        total += difference;
      }
    }
    // SDL weighs with coarser fractions: a few steps apart at sharp edges, alike elsewhere. Half a
    // pixel off would be a hundred steps at each edge.
    EXPECT_LE(largest, 8);
    EXPECT_LT(total / (size.width * size.height), 0.5);
    SDL_FreeSurface(theirs);
  }
  SDL_FreeSurface(source);
}

TEST(SmoothScaleTest, AFlatPictureStaysExact) {
  std::vector<std::uint32_t> flat(640 * 480, 0x00FE8001u);
  SmoothScale scale;
  for (Size size : kSizes) {
    std::vector<std::uint32_t> out = ScaledWhole(scale, flat, size);
    EXPECT_EQ(std::count(out.begin(), out.end(), 0x00FE8001u), static_cast<long>(out.size()))
        << size.width << "x" << size.height;
  }
}

// A band of changed rows (at the top, in the middle, at the bottom) drawn alone over the old
// picture's scaled rows gives the new picture scaled whole, pixel for pixel.
TEST(SmoothScaleTest, RowsAChangeReachesAreAllThatDiffer) {
  std::vector<std::uint32_t> before = nl::test::NumberedPicture();
  struct Band {
    int first, end;
  };
  for (Size size : kSizes) {
    for (Band band : {Band{0, 3}, Band{200, 248}, Band{479, 480}}) {
      SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " rows " << band.first
                                      << "-" << band.end);
      std::vector<std::uint32_t> after = before;
      for (int y = band.first; y < band.end; ++y) {
        for (int x = 0; x < 640; ++x) after[y * 640 + x] = 0x00FF8000u ^ static_cast<unsigned>(x);
      }
      SmoothScale scale;
      std::vector<std::uint32_t> drawn = ScaledWhole(scale, before, size);
      int first = 0, end = 0;
      scale.RowsReached(band.first, band.end, first, end);
      scale.Scale(after.data(), 640 * 4, drawn.data(), size.width * 4, first, end);
      EXPECT_EQ(drawn, ScaledWhole(scale, after, size));
      EXPECT_LE(end - first, (band.end - band.first + 2) * size.height / 480 + 2);
    }
  }
}

}  // namespace
