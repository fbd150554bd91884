// The window-surface presenter: bars, the scaled picture, and the update of what changed.
#include "platform/host/sdl/surface_presenter.h"

#include <SDL.h>

#include "platform/host/sdl/picture_fit.h"
#include "platform/host/sdl/whole_factor_scale.h"

namespace nl::host {

SurfacePresenter::~SurfacePresenter() {
  if (source_ != nullptr) SDL_FreeSurface(source_);
}

// A surface header over the caller's pixels, made again only when the size or pitch changes.
SDL_Surface* SurfacePresenter::SourceOver(const std::uint32_t* pixels, int width, int height,
                                          int pitchBytes) {
  void* writable = const_cast<std::uint32_t*>(pixels);  // SDL only reads a blit's source
  if (source_ == nullptr || source_->w != width || source_->h != height ||
      source_->pitch != pitchBytes) {
    if (source_ != nullptr) SDL_FreeSurface(source_);
    source_ = SDL_CreateRGBSurfaceWithFormatFrom(writable, width, height, 32, pitchBytes,
                                                 SDL_PIXELFORMAT_RGB888);
  }
  if (source_ != nullptr) source_->pixels = writable;
  return source_;
}

bool SurfacePresenter::OwnCopyFits(const SDL_Surface* surface, const PictureFit& fit) {
  return fit.wholeFactor && surface->format->format == SDL_PIXELFORMAT_RGB888;
}

// Our whole-factor copy of the picture's rows [firstRow, endRow) into their place in the window.
bool SurfacePresenter::CopyRows(SDL_Surface* surface, const PictureFit& fit,
                                const std::uint32_t* pixels, int width, int pitchBytes,
                                int firstRow, int endRow) {
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  int factor = fit.width / width;
  auto* origin = static_cast<std::uint8_t*>(surface->pixels) +
                 static_cast<std::ptrdiff_t>(fit.y + firstRow * factor) * surface->pitch +
                 fit.x * 4;
  const auto* first = reinterpret_cast<const std::uint8_t*>(pixels) +
                      static_cast<std::ptrdiff_t>(firstRow) * pitchBytes;
  ScaleByWholeFactor(reinterpret_cast<const std::uint32_t*>(first), pitchBytes, width,
                     endRow - firstRow, factor, reinterpret_cast<std::uint32_t*>(origin),
                     surface->pitch);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return true;
}

bool SurfacePresenter::Show(const std::uint32_t* pixels, int width, int height, int pitchBytes,
                            bool wholeWindow) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return false;
  if (surface != lastWindowSurface_) wholeWindow = true;
  lastWindowSurface_ = surface;
  PictureFit fit = FitPicture(surface->w, surface->h, width, height);
  SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
  if (wholeWindow) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));

  if (OwnCopyFits(surface, fit)) {
    if (!CopyRows(surface, fit, pixels, width, pitchBytes, 0, height)) return false;
  } else {
    SDL_Surface* source = SourceOver(pixels, width, height, pitchBytes);
    if (source == nullptr) return false;
    bool linear = !fit.wholeFactor && surface->format->format == SDL_PIXELFORMAT_RGB888;
    int drawn = linear ? SDL_SoftStretchLinear(source, nullptr, surface, &target)
                       : SDL_BlitScaled(source, nullptr, surface, &target);
    if (drawn != 0) return false;
  }
  return (wholeWindow ? SDL_UpdateWindowSurface(window_)
                      : SDL_UpdateWindowSurfaceRects(window_, &target, 1)) == 0;
}

// The window surface keeps what was drawn into it, so only the changed rows are copied and sent;
// a new window surface, or a picture our copy cannot draw, is shown whole.
bool SurfacePresenter::ShowRows(const std::uint32_t* pixels, int width, int height, int pitchBytes,
                                int firstRow, int endRow) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return false;
  PictureFit fit = FitPicture(surface->w, surface->h, width, height);
  if (surface != lastWindowSurface_ || !OwnCopyFits(surface, fit) || firstRow < 0 ||
      endRow > height || firstRow >= endRow) {
    return Show(pixels, width, height, pitchBytes, false);
  }
  if (!CopyRows(surface, fit, pixels, width, pitchBytes, firstRow, endRow)) return false;
  int factor = fit.width / width;
  SDL_Rect band{fit.x, fit.y + firstRow * factor, fit.width, (endRow - firstRow) * factor};
  return SDL_UpdateWindowSurfaceRects(window_, &band, 1) == 0;
}

}  // namespace nl::host
