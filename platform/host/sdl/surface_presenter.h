// Presenting through the window's own surface (no renderer): the picture is copied into it by our
// own copy, scaled by a whole factor (whole_factor_scale.h) or smoothly (smooth_scale.h) as the
// fit says (SDL's scaled blit where the surface is not XRGB8888), and only the picture's rectangle
// is sent to the display unless the whole window must be drawn; a picture that changed in a few
// rows has only those rows (and, scaled smoothly, the rows they blend into) copied and sent.
// The overlay is blended into the window surface over the scaled picture; when changed rows reach
// it, all of its rows are drawn again with them before it is blended, so that it is never blended
// twice over a pixel.
// No vsync: the host paces with its timer.
#pragma once

#include "platform/host/sdl/picture_fit.h"
#include "platform/host/sdl/presenter.h"
#include "platform/host/sdl/smooth_scale.h"

struct SDL_Rect;
struct SDL_Surface;

namespace nl::host {

class SurfacePresenter final : public Presenter {
 public:
  explicit SurfacePresenter(SDL_Window* window) : window_(window) {}
  ~SurfacePresenter() override;
  SurfacePresenter(const SurfacePresenter&) = delete;
  SurfacePresenter& operator=(const SurfacePresenter&) = delete;

  bool Show(const std::uint32_t* pixels, int width, int height, int pitchBytes,
            bool wholeWindow) override;
  bool ShowRows(const std::uint32_t* pixels, int width, int height, int pitchBytes, int firstRow,
                int endRow) override;
  std::chrono::nanoseconds BlankPeriod() const override { return {}; }
  std::chrono::nanoseconds MeasuredVsyncPeriod() const override { return {}; }
  const char* Name() const override { return "window surface"; }

 private:
  static bool OwnCopyFits(const SDL_Surface* surface);
  // The window's rows, from the picture's top, that drawing rows [firstRow, endRow) changes.
  void RowsReached(const PictureFit& fit, int width, int height, int firstRow, int endRow,
                   int& first, int& end);
  bool BlendOverlay(SDL_Surface* surface, const PictureFit& fit);
  bool CopyRows(SDL_Surface* surface, const PictureFit& fit, const std::uint32_t* pixels, int width,
                int height, int pitchBytes, int firstRow, int endRow, int coverFirst, int coverEnd,
                SDL_Rect& band);
  SDL_Surface* SourceOver(const std::uint32_t* pixels, int width, int height, int pitchBytes);

  SDL_Window* window_;
  SDL_Surface* lastWindowSurface_ = nullptr;  // the window's, to notice that SDL replaced it
  SDL_Surface* source_ = nullptr;             // ours: a header over the caller's pixels
  SmoothScale smooth_;
};

}  // namespace nl::host
