// Drawing the photo in its frame. The scaling is separable: each axis has, for every pixel of the
// frame, the source pixels that fall into it with their share (an area average), or the two
// nearest with linear weights where one source pixel covers more than one frame pixel. Colours
// are averaged weighted by alpha, so that transparent pixels lend no colour to their neighbours.
#include "programs/greeting/photo_frame.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "programs/greeting/greeting.h"

namespace nl::greeting {

namespace {

struct Tap {
  int source = 0;
  float weight = 0;
};

// For each of `count` target pixels, its taps: taps[first[i]] up to taps[first[i + 1]].
struct AxisTaps {
  std::vector<int> first;
  std::vector<Tap> taps;
};

// Target pixel i covers source [start + i * step, start + (i + 1) * step) of `sources` pixels.
AxisTaps TapsOf(int count, double start, double step, int sources) {
  AxisTaps axis;
  auto add = [&](double source, double weight) {
    const int index = std::clamp(static_cast<int>(source), 0, sources - 1);
    if (weight > 0) axis.taps.push_back({index, static_cast<float>(weight)});
  };
  for (int i = 0; i < count; ++i) {
    axis.first.push_back(static_cast<int>(axis.taps.size()));
    const double from = start + i * step, to = from + step;
    if (step >= 1) {
      for (double source = std::floor(from); source < to; ++source) {
        add(source, (std::min(to, source + 1) - std::max(from, source)) / step);
      }
    } else {
      const double centre = from + step / 2 - 0.5, below = std::floor(centre);
      add(below, 1 - (centre - below));
      add(below + 1, centre - below);
    }
  }
  axis.first.push_back(static_cast<int>(axis.taps.size()));
  return axis;
}

// How much of the pixel whose centre is (x, y) lies inside `box` with corners of `radius`.
float Coverage(const Box& box, float radius, float x, float y) {
  const float halfWidth = (box.right - box.left) / 2, halfHeight = (box.bottom - box.top) / 2;
  const float qx = std::abs(x - (box.left + box.right) / 2) - (halfWidth - radius);
  const float qy = std::abs(y - (box.top + box.bottom) / 2) - (halfHeight - radius);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  const float distance = outside + std::min(std::max(qx, qy), 0.0f) - radius;
  return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

struct Colour {
  float red = 0, green = 0, blue = 0;
};

Colour ColourOf(std::uint32_t pixel) {
  return {static_cast<float>((pixel >> 16) & 0xFF), static_cast<float>((pixel >> 8) & 0xFF),
          static_cast<float>(pixel & 0xFF)};
}

Colour Mix(const Colour& below, const Colour& over, float amount) {
  return {below.red + (over.red - below.red) * amount,
          below.green + (over.green - below.green) * amount,
          below.blue + (over.blue - below.blue) * amount};
}

std::uint32_t PixelOf(const Colour& colour) {
  auto channel = [](float value) {
    return static_cast<std::uint32_t>(std::clamp(std::lround(value), 0L, 255L));
  };
  return channel(colour.red) << 16 | channel(colour.green) << 8 | channel(colour.blue);
}

// The photo scaled to `width` x `height`, cropped about its centre: premultiplied colour and
// alpha (0..1) per pixel.
struct Scaled {
  std::vector<Colour> colour;
  std::vector<float> alpha;
};

Scaled ScaleToFill(const Photo& photo, int width, int height) {
  const double scale = std::max(static_cast<double>(width) / photo.width,
                                static_cast<double>(height) / photo.height);
  const double step = 1 / scale;
  const AxisTaps columns = TapsOf(width, (photo.width - width * step) / 2, step, photo.width);
  const AxisTaps rows = TapsOf(height, (photo.height - height * step) / 2, step, photo.height);
  Scaled scaled{std::vector<Colour>(static_cast<std::size_t>(width) * height),
                std::vector<float>(static_cast<std::size_t>(width) * height)};
  for (int y = 0; y < height; ++y) {
    for (int rowTap = rows.first[y]; rowTap < rows.first[y + 1]; ++rowTap) {
      const std::uint32_t* row =
          photo.pixels.data() + static_cast<std::size_t>(rows.taps[rowTap].source) * photo.width;
      for (int x = 0; x < width; ++x) {
        Colour& colour = scaled.colour[static_cast<std::size_t>(y) * width + x];
        float& alpha = scaled.alpha[static_cast<std::size_t>(y) * width + x];
        for (int columnTap = columns.first[x]; columnTap < columns.first[x + 1]; ++columnTap) {
          const std::uint32_t pixel = row[columns.taps[columnTap].source];
          const float weight =
              rows.taps[rowTap].weight * columns.taps[columnTap].weight * (pixel >> 24) / 255.0f;
          const Colour source = ColourOf(pixel);
          colour.red += source.red * weight;
          colour.green += source.green * weight;
          colour.blue += source.blue * weight;
          alpha += weight;
        }
      }
    }
  }
  return scaled;
}

}  // namespace

void DrawPhoto(const Photo& photo, const PhotoFrameStyle& frame, std::span<std::uint32_t> picture) {
  if (picture.size() != static_cast<std::size_t>(kPictureWidth) * kPictureHeight) return;
  const Box inner = frame.Inner();
  const int left = static_cast<int>(inner.left), top = static_cast<int>(inner.top);
  const int width = static_cast<int>(inner.right) - left;
  const int height = static_cast<int>(inner.bottom) - top;
  const bool hasPixels =
      photo.width > 0 && photo.height > 0 &&
      photo.pixels.size() >= static_cast<std::size_t>(photo.width) * photo.height;
  const Scaled scaled = hasPixels ? ScaleToFill(photo, width, height) : Scaled{};
  const Colour border = ColourOf(frame.colour);
  const float innerRadius = std::max(frame.radius - frame.border, 0.0f);
  for (int y = static_cast<int>(frame.outer.top); y < static_cast<int>(frame.outer.bottom); ++y) {
    for (int x = static_cast<int>(frame.outer.left); x < static_cast<int>(frame.outer.right); ++x) {
      const float centreX = x + 0.5f, centreY = y + 0.5f;
      std::uint32_t& pixel = picture[static_cast<std::size_t>(y) * kPictureWidth + x];
      const Colour below = ColourOf(pixel);
      Colour colour = Mix(below, border, Coverage(frame.outer, frame.radius, centreX, centreY));
      const int photoX = x - left, photoY = y - top;
      if (hasPixels && photoX >= 0 && photoX < width && photoY >= 0 && photoY < height) {
        const std::size_t at = static_cast<std::size_t>(photoY) * width + photoX;
        const Colour& over = scaled.colour[at];
        const float uncovered = 1 - scaled.alpha[at];
        const Colour shown{over.red + below.red * uncovered, over.green + below.green * uncovered,
                           over.blue + below.blue * uncovered};
        colour = Mix(colour, shown, Coverage(inner, innerRadius, centreX, centreY));
      }
      pixel = PixelOf(colour);
    }
  }
}

}  // namespace nl::greeting
