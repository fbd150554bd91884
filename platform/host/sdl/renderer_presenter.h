// Presenting through an SDL renderer: the picture goes into a streaming texture that the renderer
// scales into the window. At start-up a few vsync presents are timed; vsync is kept only when
// they come at a real 60 Hz vertical blank (LooksLikeRealVsync), otherwise it is turned off and
// the host paces with its own timer. The overlay goes into a texture of its own, sent again only
// when it changed, and is drawn blended over the scaled picture.
#pragma once

#include "platform/host/sdl/picture_fit.h"
#include "platform/host/sdl/presenter.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace nl::host {

class RendererPresenter final : public Presenter {
 public:
  // Takes ownership of `renderer` (created for the window, with vsync asked for or not).
  explicit RendererPresenter(SDL_Renderer* renderer);
  ~RendererPresenter() override;
  RendererPresenter(const RendererPresenter&) = delete;
  RendererPresenter& operator=(const RendererPresenter&) = delete;

  bool Show(const std::uint32_t* pixels, int width, int height, int pitchBytes,
            bool wholeWindow) override;
  std::chrono::nanoseconds BlankPeriod() const override { return blankPeriod_; }
  std::chrono::nanoseconds MeasuredVsyncPeriod() const override { return measuredPeriod_; }
  const char* Name() const override;

 private:
  void MeasurePacing();
  bool EnsureTexture(int width, int height);
  void DrawOverlay(const PictureFit& fit);

  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  SDL_Texture* overlayTexture_ = nullptr;
  int overlayWidth_ = 0, overlayHeight_ = 0;
  std::uint64_t overlaySerial_ = 0;  // of the overlay in the texture, sent again when it changes
  bool overlaySent_ = false;
  std::chrono::nanoseconds blankPeriod_{0};
  std::chrono::nanoseconds measuredPeriod_{0};
};

}  // namespace nl::host
