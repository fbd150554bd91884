// The ways a picture can reach a window without a GPU, timed per presentation: SDL's OpenGL
// renderer (on this machine, Mesa's software rasteriser), SDL's software renderer, the window
// surface with SDL_BlitScaled, and the window surface with our whole-factor copy (the host's
// SurfacePresenter). Each runs in a 640 x 480 window and full screen on the desktop (the 640 x 480
// picture scaled by 2 on a 1280 x 960 screen). The pictures alternate, so every one is presented;
// BM_PresentChangedRows presents pictures that differ only in a band of 48 rows (a sprite that
// moved) through the window surface with our copy, which copies and sends only that band.
//
// Needs a display (bench_realtime runs it on its own Xvfb). CPU time is this process's, all
// threads (the rasteriser's included); with XSERVER_PID set, "server_ms" is the X server's CPU
// time per presentation, read from /proc, since drawing into an X window costs the server too.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/sdl/picture_fit.h"
#include "platform/host/sdl/renderer_presenter.h"
#include "platform/host/sdl/surface_presenter.h"

namespace {

using nl::host::Presenter;

enum class Path { OpenGl, SoftwareRenderer, SurfaceBlitScaled, SurfaceOwnCopy };

// The X server's CPU time in milliseconds (utime + stime of /proc/PID/stat), or 0 without one.
double ServerCpuMs() {
  const char* pid = std::getenv("XSERVER_PID");
  if (pid == nullptr) return 0;
  std::ifstream stat(std::string("/proc/") + pid + "/stat");
  std::string field;
  unsigned long long ticks = 0;
  for (int i = 1; i <= 15 && stat >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stoull(field);
  }
  return 1000.0 * static_cast<double>(ticks) / 100.0;  // USER_HZ
}

// SDL_BlitScaled into the window surface: SDL's own scaled copy, the peer of ours.
class BlitScaledPresenter final : public Presenter {
 public:
  explicit BlitScaledPresenter(SDL_Window* window) : window_(window) {}
  bool Show(const std::uint32_t* pixels, int width, int height, int pitchBytes, bool) override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(pixels), width, height, 32, pitchBytes, SDL_PIXELFORMAT_RGB888);
    nl::host::PictureFit fit = nl::host::FitPicture(surface->w, surface->h, width, height);
    SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
    bool drawn = SDL_BlitScaled(source, nullptr, surface, &target) == 0;
    SDL_FreeSurface(source);
    return drawn && SDL_UpdateWindowSurfaceRects(window_, &target, 1) == 0;
  }
  std::chrono::nanoseconds BlankPeriod() const override { return {}; }
  std::chrono::nanoseconds MeasuredVsyncPeriod() const override { return {}; }
  const char* Name() const override { return "SDL_BlitScaled"; }

 private:
  SDL_Window* window_;
};

std::unique_ptr<Presenter> Make(Path path, SDL_Window* window) {
  switch (path) {
    case Path::OpenGl:
    case Path::SoftwareRenderer: {
      SDL_SetHint(SDL_HINT_RENDER_DRIVER, path == Path::OpenGl ? "opengl" : "software");
      SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
      if (renderer == nullptr) return nullptr;
      return std::make_unique<nl::host::RendererPresenter>(renderer);
    }
    case Path::SurfaceBlitScaled:
      return std::make_unique<BlitScaledPresenter>(window);
    case Path::SurfaceOwnCopy:
      return std::make_unique<nl::host::SurfacePresenter>(window);
  }
  return nullptr;
}

// Presents pictures that alternate in rows [firstRow, endRow) (all rows: the whole picture).
void Present(benchmark::State& state, Path path, bool fullScreen, int firstRow, int endRow) {
  SDL_Window* window = fullScreen
                           ? SDL_CreateWindow("presentation bench", 0, 0, 1280, 960,
                                              SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS)
                           : SDL_CreateWindow("presentation bench", 0, 0, 640, 480, 0);
  std::unique_ptr<Presenter> presenter = window != nullptr ? Make(path, window) : nullptr;
  if (presenter == nullptr) {
    state.SkipWithError(SDL_GetError());
    if (window != nullptr) SDL_DestroyWindow(window);
    return;
  }
  const std::vector<std::uint32_t> plain(640 * 480, 0x00336699u);
  std::vector<std::uint32_t> pictures[2] = {plain, plain};
  for (int i = firstRow * 640; i < endRow * 640; i += 7) pictures[1][i] = 0x00FFFFFFu;
  presenter->Show(pictures[0].data(), 640, 480, 640 * 4, true);
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
  }
  double serverBefore = ServerCpuMs();
  std::size_t frame = 0;
  for (auto _ : state) {
    presenter->ShowRows(pictures[++frame % 2].data(), 640, 480, 640 * 4, firstRow, endRow);
  }
  SDL_Renderer* renderer = SDL_GetRenderer(window);
  if (renderer != nullptr) SDL_RenderFlush(renderer);
  state.counters["server_ms"] =
      benchmark::Counter((ServerCpuMs() - serverBefore) / static_cast<double>(state.iterations()));
  state.SetLabel(presenter->Name());
  presenter.reset();
  SDL_DestroyWindow(window);
}

void BM_Present(benchmark::State& state) {
  Present(state, static_cast<Path>(state.range(0)), state.range(1) != 0, 0, 480);
}

void BM_PresentChangedRows(benchmark::State& state) {
  auto rows = static_cast<int>(state.range(1));
  Present(state, Path::SurfaceOwnCopy, state.range(0) != 0, 200, 200 + rows);
}

BENCHMARK(BM_Present)
    ->ArgNames({"path", "fullscreen"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

BENCHMARK(BM_PresentChangedRows)
    ->ArgNames({"fullscreen", "rows"})
    ->ArgsProduct({{0, 1}, {48}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  // SDL decides once per run whether window surfaces are backed by a renderer of its own; they
  // are measured as themselves (the software renderer draws into one too).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bench_presentation needs a display: %s\n", SDL_GetError());
    return 0;
  }
  std::printf(
      "paths: 0 OpenGL renderer, 1 SDL software renderer, 2 window surface with "
      "SDL_BlitScaled, 3 window surface with our whole-factor copy\n");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SDL_Quit();
  return 0;
}
