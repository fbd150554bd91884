// Fuzzes the conversion of decoded pictures into card files' pixels with hostile sizes, alphas,
// frame boxes, ground rows and scene positions. The first bytes choose what is made and how:
//   0      what (of 8): background filled, background whole, a frame resampled to the look's
//          kept size, keyed frames, an unkeyed patch (the screen-sized backgrounds are slow to
//          make, so that they come less often than the rest)
//   1      how many frames (1 to 4); 2..5 the look's kept size (0: none), 6 the ground row
//          (255: none); 7, 8 the scene position (signed, in 4 pixel steps); 9 bit 0: the scene
//          rests, bit 1: there is a scene
//   then each frame: its width and height (1 to 64) and its pixels, 0xAARRGGBB, repeated from
//   the rest of the input when it runs short.
// What comes back must have the size and the key colour its contract promises, or the target
// stops.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "programs/card/picture_conversion.h"
#include "programs/card/picture_measure.h"

namespace {

using nl::card::Picture;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return next_ < size_ ? data_[next_++] : 0; }
  std::uint32_t Pixel() {
    std::uint32_t pixel = 0;
    for (int i = 0; i < 4; ++i) pixel = pixel << 8 | Byte();
    return pixel;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;
};

void Require(bool holds) {
  if (!holds) std::abort();
}

bool Opaque(const Picture& picture) {
  for (std::uint32_t pixel : picture.pixels) {
    if (pixel >> 24 != 0xFF) return false;
  }
  return picture.pixels.size() == static_cast<std::size_t>(picture.width) * picture.height;
}

const Picture& Screen() {
  static const Picture screen = [] {
    Picture made{nl::card::kScreenWidth, nl::card::kScreenHeight, {}};
    for (int y = 0; y < made.height; ++y) {
      for (int x = 0; x < made.width; ++x)
        made.pixels.push_back(0xFF000000u | ((x * 7919u ^ y * 104729u) & 0xFFFFFF));
    }
    return made;
  }();
  return screen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace nl::card;
  Input input(data, size);
  enum What { kFill, kWhole, kResample, kKeyed, kPatch };
  constexpr What kWhats[8] = {kFill, kWhole, kResample, kResample, kKeyed, kKeyed, kPatch, kPatch};
  const What what = kWhats[input.Byte() % 8];
  const int frameCount = input.Byte() % 4 + 1;
  FrameBox box;
  box.width = input.Byte() % 81;
  box.height = input.Byte() % 81;
  box.widest = input.Byte() % 200 + 1;
  box.tallest = input.Byte() % 200 + 1;
  const std::uint8_t ground = input.Byte();
  box.groundRow = ground == 255 ? -1 : ground;
  Scene scene;
  scene.x = static_cast<std::int8_t>(input.Byte()) * 4;
  scene.y = static_cast<std::int8_t>(input.Byte()) * 4;
  const std::uint8_t flags = input.Byte();
  scene.rests = (flags & 1) != 0;
  scene.screen = (flags & 2) != 0 ? &Screen() : nullptr;

  std::vector<Picture> frames;
  for (int i = 0; i < frameCount; ++i) {
    Picture frame;
    frame.width = input.Byte() % 64 + 1;
    frame.height = input.Byte() % 64 + 1;
    for (int p = 0; p < frame.width * frame.height; ++p) frame.pixels.push_back(input.Pixel());
    frames.push_back(std::move(frame));
  }

  if (what == kResample) {
    const Picture& frame = frames.front();
    const int width = std::max(1, box.width), height = std::max(1, box.height);
    const Region from{frame.width * (box.widest % 10) / 20.0,
                      frame.height * (box.tallest % 10) / 20.0, frame.width / 2.0,
                      frame.height / 2.0};
    const Picture scaled = Resample(frame, from, width, height);
    Require(scaled.width == width && scaled.height == height);
    Require(scaled.pixels.size() == static_cast<std::size_t>(width) * height);
    return 0;
  }
  if (what == kFill || what == kWhole) {
    const Picture background = FitBackground(frames.front(), what == kFill ? Fit::Fill : Fit::Whole,
                                             input.Pixel() & 0xFFFFFF);
    Require(background.width == kScreenWidth && background.height == kScreenHeight);
    Require(Opaque(background));
    return 0;
  }
  const std::vector<Picture> placed = FramesOfOneSize(frames, box);
  Require(placed.size() == frames.size());
  for (const Picture& frame : placed) {
    Require(frame.width == placed.front().width && frame.height == placed.front().height);
    Require(frame.width >= 1 && frame.height >= 1);
    Require(box.width == 0 || frame.width == box.width);
    Require(box.height == 0 || frame.height == box.height);
    Require(frame.pixels.size() == static_cast<std::size_t>(frame.width) * frame.height);
    const Picture made = what == kKeyed ? KeyOnScene(frame, scene) : PatchOnScene(frame, scene);
    Require(Opaque(made) && made.width == frame.width && made.height == frame.height);
    if (what != kKeyed) continue;
    for (std::size_t i = 0; i < made.pixels.size(); ++i) {
      const bool key = (made.pixels[i] & 0xFFFFFF) == kKeyColour;
      Require(key == (frame.pixels[i] >> 24 < 128));
    }
  }
  return 0;
}
