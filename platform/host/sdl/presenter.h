// How a picture reaches the window: an SDL renderer (a GPU's, or its vsync), or the window's own
// surface with a scaling copy of ours. Both draw the picture with its aspect kept (PictureFit),
// black bars around it, sharp pixels at a whole factor.
//
// The choice (CreatePresenter) follows a rule measured on a machine without a GPU
// (bench_presentation): where the only renderer is a software one (SDL's own, or OpenGL through a
// software rasteriser such as Mesa's llvmpipe), uploading, scaling and presenting through it costs
// several times what copying the scaled picture into the window surface costs (OpenGL on llvmpipe:
// about 6 ms of CPU a frame at 2x on 1280 x 960; the window surface with our copy: 0.65 ms), so
// the window surface is used; a hardware renderer is kept. A machine with no GPU device at all
// (no /dev/dri/renderD*, no /dev/nvidia0) goes straight to the window surface, without loading an
// OpenGL stack (about 50 MiB resident) to ask it. The host's settings may override the rule (for
// measurements and tests).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/host/picture_overlay.h"

struct SDL_Window;

namespace nl::host {

class Presenter {
 public:
  virtual ~Presenter() = default;

  // Draws the picture into the window and shows it; false when SDL refused. `wholeWindow`: the
  // window's contents are lost (first picture, exposed, resized), so the bars are drawn again too.
  virtual bool Show(const std::uint32_t* pixels, int width, int height, int pitchBytes,
                    bool wholeWindow) = 0;
  // Shows a picture that differs from the one shown last only in rows [firstRow, endRow): a
  // presenter that keeps the window's pixels draws and sends only those rows. The others show it
  // whole.
  virtual bool ShowRows(const std::uint32_t* pixels, int width, int height, int pitchBytes,
                        int /*firstRow*/, int /*endRow*/) {
    return Show(pixels, width, height, pitchBytes, false);
  }
  // The interval between presents that start-up measurement found when they wait for a real
  // vertical blank; zero when Show does not wait for one.
  virtual std::chrono::nanoseconds BlankPeriod() const = 0;
  // The median interval of the start-up vsync presents, measured or not kept; zero: none.
  virtual std::chrono::nanoseconds MeasuredVsyncPeriod() const = 0;
  virtual const char* Name() const = 0;

  // What Show and ShowRows lay over the scaled picture (picture_overlay.h); null: nothing. Not
  // owned; it outlives the presenter or is set to null first.
  void SetOverlay(PictureOverlay* overlay) { overlay_ = overlay; }

 protected:
  OverlayPicture OverlayFor(int scaledWidth, int scaledHeight) const {
    return overlay_ != nullptr ? overlay_->Over(scaledWidth, scaledHeight) : OverlayPicture{};
  }
  std::uint64_t OverlaySerial() const { return overlay_ != nullptr ? overlay_->Serial() : 0; }

 private:
  PictureOverlay* overlay_ = nullptr;
};

enum class PresenterChoice {
  ByTheRule,  // the rule above
  Renderer,   // an SDL renderer, even a software one
  Surface,    // the window's surface
};

// The presenter for a freshly created window, as chosen; null (with the reason on stderr) when
// the window cannot be drawn in at all. May recreate the window's X11 window.
std::unique_ptr<Presenter> CreatePresenter(SDL_Window* window, PresenterChoice choice);

}  // namespace nl::host
