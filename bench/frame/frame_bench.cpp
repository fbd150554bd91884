// One whole frame of the show's busiest beat, the slide (beats 18 and 19): the full-screen
// background Blt, the part-4 overlay stretched to the screen and mirrored (made once, as the show
// makes it) drawn colour-keyed at the slide's resting place, 592 x 480 pixels of it visible, then
// UpdateDisplay with the frame overlay, the back-buffer copy and the flip on the headless host.
// Peers in the same run draw the same list from the same pixels into a 640 x 480 buffer, copy it
// to a back buffer and swap: pixman (the key as a mask or as alpha, made once at load) and SDL2's
// software blits; the memory-copy bound is two 640 x 480 x 4 copies. Each peer first checks that it
// draws the engine's picture exactly. Prints engine / pixman (both ways), engine / SDL2 and engine
// / copies.
#include <SDL.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/ratio_main.h"
#include "engine/bitmap.h"
#include "engine/display.h"
#include "platform/ddraw/surface_pixels.h"
#include "platform/host/headless/headless_host.h"
#include "platform/runtime/installed_host.h"

namespace {

const std::string kArt = NL_SOURCE_DIR "/card/Artworks/";
constexpr int kWidth = 640, kHeight = 480;
constexpr DWORD kMagenta = 0x00FF00FF;
// The slide starts at -640 and moves 2 pixels a frame while at or left of -50: it rests at -48.
constexpr LONG kSlideRestX = -48;
constexpr int kVisibleColumns = kWidth + kSlideRestX;

using Pixels = std::vector<std::uint32_t>;  // kWidth x kHeight, rows packed

// The beat's pictures, loaded and made the way the scene sets and the show script do.
struct SlideScene {
  QN_CBitmap buffer, background, part4Overlay, mirroredOverlay;

  SlideScene() {
    buffer.CreateBlank(kWidth, kHeight);
    background.CreateSurfaceFromJPG((kArt + "vd-nopalum-5ep-lum.jpg").c_str());
    part4Overlay.CreateSurfaceFromPNG((kArt + "vd-nopalum-4ep-Main.PNG").c_str());
    Key(part4Overlay);
    DDBLTFX effects = {};
    effects.dwSize = sizeof(DDBLTFX);
    effects.dwDDFX = DDBLTFX_MIRRORLEFTRIGHT;
    mirroredOverlay.CreateBlank(kWidth, kHeight);
    mirroredOverlay.Blt(&part4Overlay, DDBLT_DDFX, &effects);
    Key(mirroredOverlay);
  }
  static void Key(QN_CBitmap& bitmap) {
    bitmap.colorKey.dwColorSpaceLowValue = kMagenta;
    bitmap.SetColorKey(DDCKEY_SRCBLT);
  }
  void DrawSlide() {
    buffer.Blt(&background, 0, nullptr);
    buffer.BltFast(kSlideRestX, 0, &mirroredOverlay, DDBLTFAST_SRCCOLORKEY);
  }
};

Pixels CopyPixels(IDirectDrawSurface7* surface) {
  const nl::ddraw::PixelView view = nl::ddraw::ViewPixels(surface);
  Pixels pixels(static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    std::memcpy(&pixels[static_cast<std::size_t>(y) * kWidth], view.Row(y), kWidth * 4);
  }
  return pixels;
}

// What the peers start from and must arrive at: the two pictures and the engine's composed frame.
struct PeerInput {
  Pixels background, overlay, expected;
};

const PeerInput& LoadPeerInput() {
  static const PeerInput input = [] {
    nl::host::HeadlessHost host;
    nl::runtime::InstallHost(&host);
    PeerInput loaded;
    {
      QN_CDisplay display;
      display.Init(kWidth, kHeight, 32, QN_FULLSCREEN, "Nopa Lum!", 10);
      SlideScene scene;
      scene.DrawSlide();
      loaded = {CopyPixels(scene.background.surface), CopyPixels(scene.mirroredOverlay.surface),
                CopyPixels(scene.buffer.surface)};
      display.exitHook = nullptr;
    }
    nl::runtime::InstallHost(nullptr);
    return loaded;
  }();
  return input;
}

void BM_EngineSlideFrame(benchmark::State& state) {
  nl::host::HeadlessHost host;
  nl::runtime::InstallHost(&host);
  {
    QN_CDisplay display;
    display.Init(kWidth, kHeight, 32, QN_FULLSCREEN | QN_SHOWFPS, "Nopa Lum!", 10);
    SlideScene scene;
    for (auto _ : state) {
      scene.DrawSlide();
      display.UpdateDisplay(&scene.buffer);
    }
    display.exitHook = nullptr;
  }
  nl::runtime::InstallHost(nullptr);
}

bool SameFrame(const std::uint32_t* pixels, int pitchBytes, const Pixels& expected) {
  for (int y = 0; y < kHeight; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(pixels) +
                                               static_cast<std::ptrdiff_t>(y) * pitchBytes);
    for (int x = 0; x < kWidth; ++x) {
      if ((row[x] & 0xFFFFFF) != (expected[static_cast<std::size_t>(y) * kWidth + x] & 0xFFFFFF))
        return false;
    }
  }
  return true;
}

// pixman, in the two exact ways it can draw a keyed picture, each made once at load: through an
// a8 mask that is 0 where the key is and 255 elsewhere (an x8r8g8b8 source is opaque, so OVER is
// a keyed copy), or with the picture as premultiplied a8r8g8b8 whose key pixels are all zero
// (OVER leaves the buffer as it is there). The background is composited with SRC, and the buffer
// is copied to the back buffer with SRC.
enum class PixmanKey { Mask, Alpha };

class PixmanSlide {
 public:
  PixmanSlide(const PeerInput& input, PixmanKey key)
      : background_(input.background), overlay_(input.overlay) {
    for (Pixels* target : {&buffer_, &front_, &back_}) target->assign(background_.size(), 0);
    backgroundImage_ = Image(PIXMAN_x8r8g8b8, background_.data());
    if (key == PixmanKey::Mask) {
      mask_.resize(overlay_.size());
      for (std::size_t i = 0; i < overlay_.size(); ++i) mask_[i] = IsKey(overlay_[i]) ? 0 : 0xFF;
      overlayImage_ = Image(PIXMAN_x8r8g8b8, overlay_.data());
      maskImage_ = pixman_image_create_bits(PIXMAN_a8, kWidth, kHeight,
                                            reinterpret_cast<std::uint32_t*>(mask_.data()), kWidth);
    } else {
      for (std::uint32_t& p : overlay_) p = IsKey(p) ? 0 : p | 0xFF000000;
      overlayImage_ = Image(PIXMAN_a8r8g8b8, overlay_.data());
    }
    bufferImage_ = Image(PIXMAN_x8r8g8b8, buffer_.data());
    frontImage_ = Image(PIXMAN_x8r8g8b8, front_.data());
    backImage_ = Image(PIXMAN_x8r8g8b8, back_.data());
  }
  ~PixmanSlide() {
    for (pixman_image_t* image :
         {backgroundImage_, overlayImage_, maskImage_, bufferImage_, frontImage_, backImage_}) {
      if (image != nullptr) pixman_image_unref(image);
    }
  }

  void Frame() {
    pixman_image_composite32(PIXMAN_OP_SRC, backgroundImage_, nullptr, bufferImage_, 0, 0, 0, 0, 0,
                             0, kWidth, kHeight);
    pixman_image_composite32(PIXMAN_OP_OVER, overlayImage_, maskImage_, bufferImage_, -kSlideRestX,
                             0, -kSlideRestX, 0, 0, 0, kVisibleColumns, kHeight);
    pixman_image_composite32(PIXMAN_OP_SRC, bufferImage_, nullptr, backImage_, 0, 0, 0, 0, 0, 0,
                             kWidth, kHeight);
    std::swap(frontImage_, backImage_);
  }
  const Pixels& Buffer() const { return buffer_; }

 private:
  static bool IsKey(std::uint32_t p) { return (p & 0xFFFFFF) == kMagenta; }
  static pixman_image_t* Image(pixman_format_code_t format, std::uint32_t* bits) {
    return pixman_image_create_bits(format, kWidth, kHeight, bits, kWidth * 4);
  }

  Pixels background_, overlay_;
  std::vector<std::uint8_t> mask_;
  Pixels buffer_, front_, back_;
  pixman_image_t *backgroundImage_ = nullptr, *overlayImage_ = nullptr, *maskImage_ = nullptr,
                 *bufferImage_ = nullptr, *frontImage_ = nullptr, *backImage_ = nullptr;
};

void PixmanSlideFrame(benchmark::State& state, PixmanKey key) {
  const PeerInput& input = LoadPeerInput();
  PixmanSlide slide(input, key);
  slide.Frame();
  if (!SameFrame(slide.Buffer().data(), kWidth * 4, input.expected)) {
    state.SkipWithError("pixman draws a different picture from the engine");
    return;
  }
  for (auto _ : state) {
    slide.Frame();
    benchmark::ClobberMemory();
  }
}

void BM_PixmanMaskSlideFrame(benchmark::State& state) {
  PixmanSlideFrame(state, PixmanKey::Mask);
}
void BM_PixmanAlphaSlideFrame(benchmark::State& state) {
  PixmanSlideFrame(state, PixmanKey::Alpha);
}

SDL_Surface* SdlSurface(const Pixels& pixels) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_XRGB8888);
  for (int y = 0; y < kHeight; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch,
                &pixels[static_cast<std::size_t>(y) * kWidth], kWidth * 4);
  }
  return surface;
}

// SDL2: the background scaled to the whole buffer (SDL_BlitScaled, as the engine's Blt may
// stretch), the overlay with SDL's colour key, the buffer copied to the back buffer.
void BM_Sdl2SlideFrame(benchmark::State& state) {
  const PeerInput& input = LoadPeerInput();
  SDL_Surface* background = SdlSurface(input.background);
  SDL_Surface* overlay = SdlSurface(input.overlay);
  SDL_SetColorKey(overlay, SDL_TRUE, kMagenta);
  SDL_Surface* buffer = SdlSurface(Pixels(input.background.size(), 0));
  SDL_Surface* back = SdlSurface(Pixels(input.background.size(), 0));
  SDL_Surface* front = SdlSurface(Pixels(input.background.size(), 0));
  auto frame = [&] {
    SDL_Rect whole{0, 0, kWidth, kHeight};
    SDL_BlitScaled(background, nullptr, buffer, &whole);
    SDL_Rect visible{-kSlideRestX, 0, kVisibleColumns, kHeight};
    SDL_Rect at{0, 0, 0, 0};
    SDL_BlitSurface(overlay, &visible, buffer, &at);
    SDL_BlitSurface(buffer, nullptr, back, nullptr);
    std::swap(front, back);
  };
  frame();
  if (!SameFrame(static_cast<const std::uint32_t*>(buffer->pixels), buffer->pitch,
                 input.expected)) {
    state.SkipWithError("SDL2 draws a different picture from the engine");
  } else {
    for (auto _ : state) {
      frame();
      benchmark::DoNotOptimize(front->pixels);
    }
  }
  for (SDL_Surface* s : {background, overlay, buffer, back, front}) SDL_FreeSurface(s);
}

void BM_TwoScreenCopies(benchmark::State& state) {
  Pixels a(static_cast<std::size_t>(kWidth) * kHeight, 1), b(a.size(), 2), c(a.size(), 3);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::ClobberMemory();
    std::memcpy(c.data(), b.data(), b.size() * 4);
    benchmark::DoNotOptimize(c.data());
  }
}

BENCHMARK(BM_EngineSlideFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanMaskSlideFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanAlphaSlideFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sdl2SlideFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwoScreenCopies)->Unit(benchmark::kMicrosecond);

}  // namespace

std::vector<nl::bench::RatioReporter::Ratio> nl::bench::RatiosToReport() {
  return {
      {"one frame of the slide against pixman, key as a mask (aim: <= 1)", "BM_EngineSlideFrame",
       "BM_PixmanMaskSlideFrame"},
      {"one frame of the slide against pixman, key as alpha (aim: <= 1)", "BM_EngineSlideFrame",
       "BM_PixmanAlphaSlideFrame"},
      {"one frame of the slide against SDL2's blits", "BM_EngineSlideFrame", "BM_Sdl2SlideFrame"},
      {"one frame of the slide against two screen copies", "BM_EngineSlideFrame",
       "BM_TwoScreenCopies"}};
}
