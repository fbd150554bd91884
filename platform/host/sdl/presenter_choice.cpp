// The presentation rule (see presenter.h): the window surface where the only renderer draws in
// software, the renderer where there is a GPU.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/host/sdl/presenter.h"
#include "platform/host/sdl/renderer_presenter.h"
#include "platform/host/sdl/surface_presenter.h"

namespace nl::host {
namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // glGetString's GL_RENDERER

// True when the machine has a device a GPU driver would draw through: a DRM render node, or
// the proprietary NVIDIA driver's device. Without one every renderer draws in software, and
// there is no need to load an OpenGL stack only to ask it.
bool MachineHasGpuDevice() {
  std::error_code error;
  if (std::filesystem::exists("/dev/nvidia0", error)) return true;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

// True when the renderer draws with the CPU: SDL's software renderer, or OpenGL on a software
// rasteriser (Mesa's llvmpipe, softpipe or swrast), whose context is current after creation.
bool DrawsInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
  if (name == nullptr) return false;
  const char* text = reinterpret_cast<const char*>(name);
  for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast"}) {
    if (std::strstr(text, rasteriser) != nullptr) return true;
  }
  return false;
}

std::unique_ptr<Presenter> CreateSurfacePresenter(SDL_Window* window) {
  if (SDL_GetWindowSurface(window) == nullptr) return nullptr;
  return std::make_unique<SurfacePresenter>(window);
}

// A renderer presenter, vsync asked for; null when SDL has none, or when it draws in software and
// `softwareToo` is false.
std::unique_ptr<Presenter> CreateRendererPresenter(SDL_Window* window, bool softwareToo) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) return nullptr;
  if (!softwareToo && DrawsInSoftware(renderer)) {
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  return std::make_unique<RendererPresenter>(renderer);
}

}  // namespace

std::unique_ptr<Presenter> CreatePresenter(SDL_Window* window, PresenterChoice choice) {
  // Without this SDL would back a window surface (ours, or its software renderer's) with a
  // renderer of its own; SDL decides it once, at the first window surface of the run.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  bool surfaceWanted = choice == PresenterChoice::Surface;
  bool rendererWanted = choice == PresenterChoice::Renderer;
  std::unique_ptr<Presenter> presenter;
  if (!surfaceWanted && (rendererWanted || MachineHasGpuDevice())) {
    presenter = CreateRendererPresenter(window, rendererWanted);
  }
  if (presenter == nullptr) presenter = CreateSurfacePresenter(window);
  if (presenter == nullptr) presenter = CreateRendererPresenter(window, true);  // the last resort
  if (presenter == nullptr) std::fprintf(stderr, "Cannot draw in the window: %s\n", SDL_GetError());
  return presenter;
}

}  // namespace nl::host
