// One whole frame of the show's busiest beat (the fridge with the eyes and the talking character):
// the full-screen background Blt, the eyes sprite without a key, the talking sprite colour-keyed,
// an overlay colour-keyed, then UpdateDisplay with the frame overlay, the back-buffer copy and
// the flip, on the headless host (no waiting for the vertical blank). Peers in the same run: the
// same draw list with SDL2's own software blits, and the memory-copy bound of two 640 x 480 x 4
// copies. Prints engine / SDL2 and engine / copies.
#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/image/ratio_reporter.h"
#include "engine/bitmap.h"
#include "engine/display.h"
#include "engine/sprite.h"
#include "platform/ddraw/surface_pixels.h"
#include "platform/host/headless/headless_host.h"

namespace {

const std::string kArt = NL_SOURCE_DIR "/card/Artworks/";
constexpr DWORD kMagenta = 0x00FF00FF;
constexpr LONG kEyesX = 330, kEyesY = 152;
constexpr LONG kStageX = 150, kStageY = 330;
constexpr LONG kOverlayX = 420, kOverlayY = 300;

// The beat's pictures, loaded the way the scene sets load them.
struct Scene {
  QN_CBitmap* buffer = new QN_CBitmap;
  QN_CBitmap* background = new QN_CBitmap;
  QN_CBitmap* overlay = new QN_CBitmap;
  QN_CSprite* eyes = new QN_CSprite;
  QN_CSprite* talk = new QN_CSprite;

  Scene() {
    buffer->CreateBlank(640, 480);
    background->CreateSurfaceFromJPG((kArt + "vd-nopalum-fondfrigo.jpg").c_str());
    overlay->CreateSurfaceFromPNG((kArt + "vd-nopalum-2ep-base.png").c_str());
    overlay->colorKey.dwColorSpaceLowValue = kMagenta;
    overlay->SetColorKey(DDCKEY_SRCBLT);
    LoadSprite(eyes, "vd-nopalum-2ep-yeuxrk0", 7, false);
    LoadSprite(talk, "vd-nopalum-2ep-bla0", 5, true);
  }
  ~Scene() {
    for (QN_CSprite* sprite : {eyes, talk}) {
      sprite->DestroyFrames();
      delete[] sprite->sequence;
      delete sprite;
    }
    delete overlay;
    delete background;
    delete buffer;
  }
  static void LoadSprite(QN_CSprite* sprite, const std::string& stem, DWORD frames, bool keyed) {
    sprite->AllocSequence(frames);
    for (DWORD i = 0; i < frames; ++i) {
      sprite->LoadFrame(i, (kArt + stem + std::to_string(i + 1) + ".png").c_str());
      sprite->sequence[i] = i;
    }
    if (keyed) {
      sprite->colorKey.dwColorSpaceLowValue = kMagenta;
      sprite->SetColorKey(DDCKEY_SRCBLT);
    }
    sprite->frameDelay = 100;
  }
};

void BM_EngineFrame(benchmark::State& state) {
  nl::host::HeadlessHost host;
  nl::host::Install(&host);
  {
    QN_CDisplay display;
    display.Init(640, 480, 32, QN_FULLSCREEN | QN_SHOWFPS, "Nopa Lum!", 10);
    Scene scene;
    for (auto _ : state) {
      scene.buffer->Blt(scene.background, 0, nullptr);
      scene.buffer->BltFastSprite(kEyesX, kEyesY, scene.eyes, DDBLTFAST_NOCOLORKEY);
      scene.buffer->BltFastSprite(kStageX, kStageY, scene.talk, DDBLTFAST_SRCCOLORKEY);
      scene.buffer->BltFast(kOverlayX, kOverlayY, scene.overlay, DDBLTFAST_SRCCOLORKEY);
      display.UpdateDisplay(scene.buffer);
    }
    display.exitHook = nullptr;
  }
  nl::host::Install(nullptr);
}

// An SDL surface holding a copy of a surface's pixels.
SDL_Surface* CopyToSdl(IDirectDrawSurface7* surface) {
  const nl::ddraw::PixelView view = nl::ddraw::ViewPixels(surface);
  SDL_Surface* copy =
      SDL_CreateRGBSurfaceWithFormat(0, view.width, view.height, 32, SDL_PIXELFORMAT_XRGB8888);
  for (int y = 0; y < view.height; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(copy->pixels) + y * copy->pitch, view.Row(y),
                static_cast<std::size_t>(view.width) * 4);
  }
  return copy;
}

void BM_Sdl2Frame(benchmark::State& state) {
  nl::host::HeadlessHost host;
  nl::host::Install(&host);
  DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&directDraw), IID_IDirectDraw7, nullptr);
  std::vector<SDL_Surface*> eyes, talk;
  SDL_Surface *background, *overlay;
  {
    Scene scene;
    background = CopyToSdl(scene.background->surface);
    overlay = CopyToSdl(scene.overlay->surface);
    for (DWORD i = 0; i < scene.eyes->frameCount; ++i)
      eyes.push_back(CopyToSdl(scene.eyes->frames[i]));
    for (DWORD i = 0; i < scene.talk->frameCount; ++i)
      talk.push_back(CopyToSdl(scene.talk->frames[i]));
  }
  directDraw->Release();
  directDraw = nullptr;
  nl::host::Install(nullptr);
  SDL_SetColorKey(overlay, SDL_TRUE, kMagenta);
  for (SDL_Surface* frame : talk) SDL_SetColorKey(frame, SDL_TRUE, kMagenta);
  SDL_Surface* buffer = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_XRGB8888);
  SDL_Surface* back = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_XRGB8888);
  SDL_Surface* front = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_XRGB8888);

  std::size_t step = 0;
  for (auto _ : state) {
    SDL_Rect whole{0, 0, 640, 480};
    SDL_BlitScaled(background, nullptr, buffer, &whole);
    SDL_Rect at{kEyesX, kEyesY, 0, 0};
    SDL_BlitSurface(eyes[step % eyes.size()], nullptr, buffer, &at);
    at = {kStageX, kStageY, 0, 0};
    SDL_BlitSurface(talk[step % talk.size()], nullptr, buffer, &at);
    at = {kOverlayX, kOverlayY, 0, 0};
    SDL_BlitSurface(overlay, nullptr, buffer, &at);
    SDL_BlitSurface(buffer, nullptr, back, nullptr);
    std::swap(front, back);
    benchmark::DoNotOptimize(front->pixels);
    ++step;
  }
  for (SDL_Surface* s : eyes) SDL_FreeSurface(s);
  for (SDL_Surface* s : talk) SDL_FreeSurface(s);
  for (SDL_Surface* s : {background, overlay, buffer, back, front}) SDL_FreeSurface(s);
}

void BM_TwoScreenCopies(benchmark::State& state) {
  std::vector<std::uint32_t> a(640 * 480, 1), b(640 * 480, 2), c(640 * 480, 3);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::ClobberMemory();
    std::memcpy(c.data(), b.data(), b.size() * 4);
    benchmark::DoNotOptimize(c.data());
  }
}

BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sdl2Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwoScreenCopies)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  nl::bench::RatioReporter reporter(
      {{"one frame of the busiest beat against SDL2's blits (aim: < 1)", "BM_EngineFrame",
        "BM_Sdl2Frame"},
       {"one frame of the busiest beat against two screen copies (aim: <= 3)", "BM_EngineFrame",
        "BM_TwoScreenCopies"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
