// The window-surface presenter: bars, the scaled picture, and the update of what changed.
#include "platform/host/sdl/surface_presenter.h"

#include <SDL.h>

#include <algorithm>

#include "platform/host/sdl/picture_fit.h"
#include "platform/host/sdl/whole_factor_scale.h"
#include "platform/pixels/overlay_blend.h"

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

bool SurfacePresenter::OwnCopyFits(const SDL_Surface* surface) {
  return surface->format->format == SDL_PIXELFORMAT_RGB888;
}

void SurfacePresenter::RowsReached(const PictureFit& fit, int width, int height, int firstRow,
                                   int endRow, int& first, int& end) {
  if (fit.wholeFactor) {
    int factor = fit.width / width;
    first = firstRow * factor;
    end = endRow * factor;
  } else {
    smooth_.SetSizes(width, height, fit.width, fit.height);
    smooth_.RowsReached(firstRow, endRow, first, end);
  }
}

// The overlay over the picture's place in the window surface (XRGB8888 surfaces only).
bool SurfacePresenter::BlendOverlay(SDL_Surface* surface, const PictureFit& fit) {
  const OverlayPicture overlay = OverlayFor(fit.width, fit.height);
  if (overlay.argb == nullptr || !OwnCopyFits(surface)) return true;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  auto* picture = reinterpret_cast<std::uint32_t*>(
      static_cast<std::uint8_t*>(surface->pixels) +
      static_cast<std::ptrdiff_t>(fit.y) * surface->pitch + fit.x * 4);
  pixels::BlendOverlay(overlay.argb, overlay.x, overlay.y, overlay.width, overlay.height,
                       {picture, fit.width, fit.height, surface->pitch});
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return true;
}

// Our copy of the picture's rows [firstRow, endRow) into their place in the window, by a whole
// factor or smoothly, drawing at least the window's rows [coverFirst, coverEnd) of the picture too
// (none when empty); `band` is set to the window's rows that were drawn.
bool SurfacePresenter::CopyRows(SDL_Surface* surface, const PictureFit& fit,
                                const std::uint32_t* pixels, int width, int height, int pitchBytes,
                                int firstRow, int endRow, int coverFirst, int coverEnd,
                                SDL_Rect& band) {
  int first = 0, end = 0;
  RowsReached(fit, width, height, firstRow, endRow, first, end);
  if (coverFirst < coverEnd) {
    first = std::max(0, std::min(first, coverFirst));
    end = std::min(fit.height, std::max(end, coverEnd));
    if (fit.wholeFactor) {  // whole source rows
      const int factor = fit.width / width;
      firstRow = first / factor;
      endRow = std::min(height, (end + factor - 1) / factor);
      first = firstRow * factor;
      end = endRow * factor;
    }
  }
  band = SDL_Rect{fit.x, fit.y + first, fit.width, end - first};
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  auto* picture = reinterpret_cast<std::uint32_t*>(
      static_cast<std::uint8_t*>(surface->pixels) +
      static_cast<std::ptrdiff_t>(fit.y) * surface->pitch + fit.x * 4);
  if (fit.wholeFactor) {
    const auto* firstSource = reinterpret_cast<const std::uint8_t*>(pixels) +
                              static_cast<std::ptrdiff_t>(firstRow) * pitchBytes;
    auto* origin = reinterpret_cast<std::uint8_t*>(picture) +
                   static_cast<std::ptrdiff_t>(first) * surface->pitch;
    ScaleByWholeFactor(reinterpret_cast<const std::uint32_t*>(firstSource), pitchBytes, width,
                       endRow - firstRow, fit.width / width,
                       reinterpret_cast<std::uint32_t*>(origin), surface->pitch);
  } else {
    smooth_.Scale(pixels, pitchBytes, picture, surface->pitch, first, end);
  }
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

  if (OwnCopyFits(surface)) {
    SDL_Rect band;
    if (!CopyRows(surface, fit, pixels, width, height, pitchBytes, 0, height, 0, 0, band)) {
      return false;
    }
  } else {
    SDL_Surface* source = SourceOver(pixels, width, height, pitchBytes);
    if (source == nullptr || SDL_BlitScaled(source, nullptr, surface, &target) != 0) return false;
  }
  if (!BlendOverlay(surface, fit)) return false;
  return (wholeWindow ? SDL_UpdateWindowSurface(window_)
                      : SDL_UpdateWindowSurfaceRects(window_, &target, 1)) == 0;
}

// The window surface keeps what was drawn into it, so only the changed rows are copied and sent
// (smoothly scaled, with the rows around them that they blend into); a new window surface, or one
// our copy cannot draw into, is shown whole.
bool SurfacePresenter::ShowRows(const std::uint32_t* pixels, int width, int height, int pitchBytes,
                                int firstRow, int endRow) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return false;
  if (surface != lastWindowSurface_ || !OwnCopyFits(surface) || firstRow < 0 || endRow > height ||
      firstRow >= endRow) {
    return Show(pixels, width, height, pitchBytes, false);
  }
  PictureFit fit = FitPicture(surface->w, surface->h, width, height);
  // Changed rows that reach the overlay are drawn with all of the overlay's rows, and the overlay
  // blended again over them.
  const OverlayPicture overlay = OverlayFor(fit.width, fit.height);
  int first = 0, end = 0;
  RowsReached(fit, width, height, firstRow, endRow, first, end);
  const bool underOverlay =
      overlay.argb != nullptr && first < overlay.y + overlay.height && overlay.y < end;
  SDL_Rect band;
  if (!CopyRows(surface, fit, pixels, width, height, pitchBytes, firstRow, endRow,
                underOverlay ? overlay.y : 0, underOverlay ? overlay.y + overlay.height : 0,
                band)) {
    return false;
  }
  if (underOverlay && !BlendOverlay(surface, fit)) return false;
  return band.h <= 0 || SDL_UpdateWindowSurfaceRects(window_, &band, 1) == 0;
}

}  // namespace nl::host
