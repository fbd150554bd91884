// Fitting, framing, keying and laying pictures onto their scene, over decoded pixels.
#include "programs/card/picture_conversion.h"

#include <algorithm>
#include <cmath>

#include "programs/card/picture_measure.h"

namespace nl::card {
namespace {

// Pixels are 0xAARRGGBB: alpha in the top byte, blue in the lowest.
constexpr std::uint32_t kOpaque = 0xFF000000;
// Alpha 128 counts as figure and 127 does not. FigureBox and KeyOnScene share this limit, so the
// measured figure is made of the same pixels that are later shown.
constexpr std::uint32_t kHalfAlpha = 128;

std::uint32_t AlphaOf(std::uint32_t pixel) {
  return pixel >> 24;
}

// `pixel`'s colour laid on the colour `under` by `alpha` (0..1); opaque.
std::uint32_t Mix(std::uint32_t pixel, std::uint32_t under, double alpha) {
  std::uint32_t mixed = kOpaque;
  for (int shift : {0, 8, 16}) {
    const double top = pixel >> shift & 0xFF, bottom = under >> shift & 0xFF;
    // With alpha in 0..1 each channel stays within 0..255 and cannot spill into its neighbour: 200
    // over 100 at 0.5 gives 150.
    mixed |= static_cast<std::uint32_t>(std::lround(top * alpha + bottom * (1 - alpha))) << shift;
  }
  return mixed;
}

std::uint32_t MeanColour(const Picture& picture) {
  double sums[3] = {};
  for (std::uint32_t pixel : picture.pixels) {
    for (int c = 0; c < 3; ++c) sums[c] += pixel >> (8 * c) & 0xFF;
  }
  // At least 1, so a picture without pixels yields opaque black instead of a division by zero.
  const double count = std::max<double>(1, static_cast<double>(picture.pixels.size()));
  std::uint32_t mean = kOpaque;
  for (int c = 0; c < 3; ++c)
    mean |= static_cast<std::uint32_t>(std::lround(sums[c] / count)) << (8 * c);
  return mean;
}

// The scene's colour under the picture's pixel (px, py): its own pixel where the picture rests
// on the screen, else the mean colour; `fallback` when there is no scene.
class Under {
 public:
  explicit Under(const Scene& scene) : scene_(scene) {}
  bool Known() const { return scene_.screen != nullptr; }
  // Ask Known() first: the screen is dereferenced here without a test. A pixel that falls outside
  // the screen gets the mean colour, even for a picture that rests on it.
  std::uint32_t At(int px, int py) {
    const int x = scene_.x + px, y = scene_.y + py;
    const Picture& screen = *scene_.screen;
    if (!scene_.rests || x < 0 || y < 0 || x >= screen.width || y >= screen.height) {
      if (mean_ == 0) mean_ = MeanColour(screen);
      return mean_;
    }
    return screen.pixels[static_cast<std::size_t>(y) * screen.width + x];
  }

 private:
  const Scene& scene_;
  std::uint32_t mean_ = 0;  // worked out when first needed (it is opaque, so never 0)
};

// The rows and columns [left, right) x [top, bottom) that a picture's figure covers.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

Box WholeBox(const Picture& picture) {
  return {0, 0, picture.width, picture.height};
}

// The pixels of alpha one half or more; the whole picture when there are none.
Box FigureBox(const Picture& picture) {
  // Starts inside out, so the first figure pixel sets each edge: a lone pixel at (3, 5) gives left
  // 3, top 5, right 4, bottom 6. `right` stays 0 just when no pixel counted, which the return
  // tests.
  Box box{picture.width, picture.height, 0, 0};
  for (int y = 0; y < picture.height; ++y) {
    const std::uint32_t* row = &picture.pixels[static_cast<std::size_t>(y) * picture.width];
    for (int x = 0; x < picture.width; ++x) {
      if (AlphaOf(row[x]) < kHalfAlpha) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
             std::max(box.bottom, y + 1)};
    }
  }
  return box.right == 0 ? WholeBox(picture) : box;
}

// Shrinks but does not enlarge. The floor of 1 keeps a thin picture from vanishing: 3 pixels at
// 0.1 round to 0 and become 1.
Picture ScaledWhole(const Picture& picture, double scale) {
  if (scale >= 1) return picture;
  const int width = std::max(1, static_cast<int>(std::lround(picture.width * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(picture.height * scale)));
  return Resample(picture, {0, 0, double(picture.width), double(picture.height)}, width, height);
}

// `picture` copied onto `onto` with its top-left corner at (x, y), clipped.
void Place(const Picture& picture, Picture& onto, int x, int y) {
  // Pixels are copied with their alpha, not blended. A negative x skips source columns: 20 wide at
  // x = -5 onto 10 wide copies source columns 5 to 14.
  const int left = std::max(0, x), right = std::min(onto.width, x + picture.width);
  const int top = std::max(0, y), bottom = std::min(onto.height, y + picture.height);
  for (int row = top; row < bottom; ++row) {
    const std::uint32_t* from =
        &picture.pixels[static_cast<std::size_t>(row - y) * picture.width + (left - x)];
    std::copy(from, from + std::max(0, right - left),
              &onto.pixels[static_cast<std::size_t>(row) * onto.width + left]);
  }
}

Picture Blank(int width, int height, std::uint32_t pixel) {
  return {width, height,
          std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, pixel)};
}

}  // namespace

Picture FitBackground(const Picture& picture, Fit fit, std::uint32_t bars) {
  const double across = static_cast<double>(kScreenWidth) / picture.width;
  const double down = static_cast<double>(kScreenHeight) / picture.height;
  Picture screen = Blank(kScreenWidth, kScreenHeight, kOpaque | bars);
  // A picture already of the screen's size is copied as it is, so resampling cannot soften it.
  if (picture.width == kScreenWidth && picture.height == kScreenHeight) {
    Place(picture, screen, 0, 0);
  } else if (fit == Fit::Fill) {
    // The larger ratio covers the screen and the excess is cut evenly. For a 640 x 480 screen and
    // a 1000 x 500 picture it is 0.96, so about 667 x 500 is taken from the middle.
    const double scale = std::max(across, down);
    const double width = kScreenWidth / scale, height = kScreenHeight / scale;
    screen = Resample(picture,
                      {(picture.width - width) / 2, (picture.height - height) / 2, width, height},
                      kScreenWidth, kScreenHeight);
  } else {
    // The smaller ratio keeps the whole picture: in the same example 0.64 gives 640 x 320, with
    // bars of 80 rows above and below.
    const double scale = std::min(across, down);
    const int width =
        std::clamp(static_cast<int>(std::lround(picture.width * scale)), 1, kScreenWidth);
    const int height =
        std::clamp(static_cast<int>(std::lround(picture.height * scale)), 1, kScreenHeight);
    const Picture scaled =
        Resample(picture, {0, 0, double(picture.width), double(picture.height)}, width, height);
    Place(scaled, screen, (kScreenWidth - width) / 2, (kScreenHeight - height) / 2);
  }
  // Runs after each way of fitting, so see-through pixels take the bars' colour and the screen
  // ends up opaque.
  for (std::uint32_t& pixel : screen.pixels) {
    if (AlphaOf(pixel) != 0xFF) pixel = Mix(pixel, bars, AlphaOf(pixel) / 255.0);
  }
  return screen;
}

// One scale, set by the widest and tallest figures, serves the whole set, so frames keep their
// sizes relative to each other. A ground row of 0 or more means figures are measured and stood by
// their visible pixels.
std::vector<Picture> FramesOfOneSize(const std::vector<Picture>& frames, const FrameBox& box) {
  const bool standing = box.groundRow >= 0;
  int widest = 1, tallest = 1;
  for (const Picture& frame : frames) {
    const Box figure = standing ? FigureBox(frame) : WholeBox(frame);
    widest = std::max(widest, figure.Width());
    tallest = std::max(tallest, figure.Height());
  }
  const int ground =
      standing ? std::max(1, box.height > 0 ? std::min(box.groundRow, box.height) : box.groundRow)
               : -1;
  const int roomAcross = std::max(1, box.width > 0 ? box.width : box.widest);
  const int roomDown = std::max(1, standing ? ground : box.height > 0 ? box.height : box.tallest);
  // Capped at 1, so small frames are not enlarged. Figures up to 200 x 300 in a room of 100 x 100
  // get min(1, 0.5, 0.333) = 0.333.
  const double scale = std::min(
      {1.0, static_cast<double>(roomAcross) / widest, static_cast<double>(roomDown) / tallest});
  const auto fitted = [&](int size, int room) {
    // The small subtraction absorbs rounding error: a size meant to be 50 that comes out a hair
    // above it would otherwise become 51.
    return std::clamp(static_cast<int>(std::ceil(size * scale - 1e-9)), 1, room);
  };
  const int width = box.width > 0 ? box.width : fitted(widest, roomAcross);
  // Without a set height, a standing frame ends at the ground, so the feet rest on its last row.
  const int height = box.height > 0 ? box.height : standing ? ground : fitted(tallest, roomDown);

  std::vector<Picture> placed;
  for (const Picture& frame : frames) {
    const Picture scaled = ScaledWhole(frame, scale);
    Picture out = Blank(width, height, 0);
    if (standing) {
      // Measured again after scaling, as resampling can move the figure's edges. Centring uses the
      // figure, not the frame: in a width of 100, a figure at 20..60 gives x = 10 and lands at
      // 30..70.
      const Box figure = FigureBox(scaled);
      const int x = static_cast<int>(std::floor((width - figure.left - figure.right) / 2.0));
      Place(scaled, out, x, ground - figure.bottom);
    } else {
      Place(scaled, out, static_cast<int>(std::floor((width - scaled.width) / 2.0)),
            static_cast<int>(std::floor((height - scaled.height) / 2.0)));
    }
    placed.push_back(std::move(out));
  }
  return placed;
}

Picture KeyOnScene(const Picture& frame, const Scene& scene) {
  Under under(scene);
  Picture keyed = Blank(frame.width, frame.height, kOpaque | kKeyColour);
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * frame.width + x;
      const std::uint32_t pixel = frame.pixels[at];
      // Pixels below half alpha keep the key colour the frame was filled with.
      if (AlphaOf(pixel) < kHalfAlpha) continue;
      std::uint32_t shown =
          under.Known() ? Mix(pixel, under.At(x, y), AlphaOf(pixel) / 255.0) : kOpaque | pixel;
      // A figure pixel that happens to equal the key colour would read as a hole, so its green is
      // changed by one step.
      if ((shown & 0xFFFFFF) == kKeyColour) shown ^= 0x000100;
      keyed.pixels[at] = shown;
    }
  }
  return keyed;
}

Picture PatchOnScene(const Picture& frame, const Scene& scene) {
  Under under(scene);
  Picture patch = Blank(frame.width, frame.height, kOpaque);
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * frame.width + x;
      const std::uint32_t pixel = frame.pixels[at];
      // With no scene to fade into, the pixel's own colour is kept up to the border.
      if (!under.Known()) {
        patch.pixels[at] = kOpaque | pixel;
        continue;
      }
      const int border = std::min({x, y, frame.width - 1 - x, frame.height - 1 - y});
      // The outermost pixels show the scene alone, and the picture gains strength inwards: with a
      // fade width of 8, a pixel 2 in from the edge counts 0.25, multiplied by its own alpha.
      const double fade = std::min(1.0, static_cast<double>(border) / kFadeWidth);
      patch.pixels[at] = Mix(pixel, under.At(x, y), AlphaOf(pixel) / 255.0 * fade);
    }
  }
  return patch;
}

}  // namespace nl::card
