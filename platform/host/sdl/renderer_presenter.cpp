// The renderer presenter: texture upload, scaled copy, present; the start-up vsync measurement.
#include "platform/host/sdl/renderer_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <array>

#include "platform/host/sdl/picture_fit.h"
#include "platform/host/sdl/vsync_probe.h"

namespace nl::host {
namespace {

// These presents run with i from -3 to -1 and only set `previous`, so the interval stored at i = 0
// starts at the end of the last of them; with no warm-up it would count from the clock's epoch.
constexpr int kPacingWarmUpFrames = 3;
constexpr int kPacingProbeFrames = 24;

}  // namespace

// Blocks while 27 frames are presented, about 0.45 s at 60 Hz, and leaves the window black.
RendererPresenter::RendererPresenter(SDL_Renderer* renderer) : renderer_(renderer) {
  MeasurePacing();
}

RendererPresenter::~RendererPresenter() {
  // The textures go first: destroying the renderer frees the textures that still belong to it, and
  // these pointers would then dangle.
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (overlayTexture_ != nullptr) SDL_DestroyTexture(overlayTexture_);
  SDL_DestroyRenderer(renderer_);
}

const char* RendererPresenter::Name() const {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0) return "renderer";
  return info.name;
}

// Times a few vsync presents and keeps vsync only when they come at a real 60 Hz vertical
// blank; otherwise turns it off.
void RendererPresenter::MeasurePacing() {
  using Clock = std::chrono::steady_clock;
  SDL_RendererInfo info;
  // Leaving here keeps both periods at zero, which the host takes as no usable blank, so it paces
  // by its timer.
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || !(info.flags & SDL_RENDERER_PRESENTVSYNC)) {
    return;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  std::array<std::chrono::nanoseconds, kPacingProbeFrames> intervals;
  Clock::time_point previous{};
  for (int i = -kPacingWarmUpFrames; i < kPacingProbeFrames; ++i) {
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    Clock::time_point now = Clock::now();
    if (i >= 0) intervals[i] = now - previous;
    previous = now;
  }
  std::array<std::chrono::nanoseconds, kPacingProbeFrames> sorted = intervals;
  std::sort(sorted.begin(), sorted.end());
  // The median, element 12 of 24 in order, so a few stalled presents do not shift it; the unsorted
  // intervals go to the check below.
  measuredPeriod_ = sorted[kPacingProbeFrames / 2];
  if (LooksLikeRealVsync(intervals)) {
    blankPeriod_ = measuredPeriod_;
  } else {
    SDL_RenderSetVSync(renderer_, 0);
  }
}

bool RendererPresenter::EnsureTexture(int width, int height) {
  if (texture_ != nullptr && width == textureWidth_ && height == textureHeight_) return true;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                               width, height);
  // A failed creation leaves a null texture and a zero size, so the next call tries again.
  textureWidth_ = texture_ != nullptr ? width : 0;
  textureHeight_ = texture_ != nullptr ? height : 0;
  return texture_ != nullptr;
}

bool RendererPresenter::Show(const std::uint32_t* pixels, int width, int height, int pitchBytes,
                             bool) {
  if (!EnsureTexture(width, height)) return false;
  // On false nothing was presented; the host then forgets its kept picture, so the next one counts
  // as changed.
  if (SDL_UpdateTexture(texture_, nullptr, pixels, pitchBytes) != 0) return false;
  int outWidth = 0, outHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outWidth, &outHeight);
  PictureFit fit = FitPicture(outWidth, outHeight, width, height);
  SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
  // At a whole factor each source pixel becomes an equal block and stays sharp; at other factors
  // nearest would make pixels of uneven size.
  SDL_SetTextureScaleMode(texture_, fit.wholeFactor ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // Clears the whole output, since the copy covers only the target and the bars around it must be
  // black.
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  DrawOverlay(fit);
  SDL_RenderPresent(renderer_);
  return true;
}

// The overlay blended over the picture, its texture made again for a new size and sent again
// when the overlay changed.
void RendererPresenter::DrawOverlay(const PictureFit& fit) {
  const OverlayPicture overlay = OverlayFor(fit.width, fit.height);
  if (overlay.argb == nullptr || overlay.width <= 0 || overlay.height <= 0) return;
  if (overlayTexture_ == nullptr || overlay.width != overlayWidth_ ||
      overlay.height != overlayHeight_) {
    if (overlayTexture_ != nullptr) SDL_DestroyTexture(overlayTexture_);
    overlayTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, overlay.width, overlay.height);
    if (overlayTexture_ == nullptr) return;
    SDL_SetTextureBlendMode(overlayTexture_, SDL_BLENDMODE_BLEND);
    overlayWidth_ = overlay.width;
    overlayHeight_ = overlay.height;
    // The new texture holds no picture yet, so it is filled even if the serial has not changed.
    overlaySent_ = false;
  }
  if (!overlaySent_ || overlaySerial_ != OverlaySerial()) {
    // A failed upload leaves the serial and flag alone: this frame goes without the overlay and
    // the next one sends it again.
    if (SDL_UpdateTexture(overlayTexture_, nullptr, overlay.argb, overlay.width * 4) != 0) return;
    overlaySerial_ = OverlaySerial();
    overlaySent_ = true;
  }
  // Overlay positions count from the picture's corner, not the window's: with fit.x 160 and
  // overlay.x 10 it is drawn at 170.
  const SDL_Rect place{fit.x + overlay.x, fit.y + overlay.y, overlay.width, overlay.height};
  SDL_RenderCopy(renderer_, overlayTexture_, nullptr, &place);
}

}  // namespace nl::host
