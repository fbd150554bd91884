// The picture's place in the window: whole-factor scaling when it fits, aspect kept always.
#include "platform/host/sdl/picture_fit.h"

#include <algorithm>
#include <cmath>

namespace nl::host {

PictureFit FitPicture(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight) {
  PictureFit fit;
  if (outputWidth <= 0 || outputHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return fit;
  int factor = std::min(outputWidth / pictureWidth, outputHeight / pictureHeight);
  if (factor >= 1) {
    fit.width = pictureWidth * factor;
    fit.height = pictureHeight * factor;
    fit.wholeFactor = true;
  } else {
    double scale = std::min(static_cast<double>(outputWidth) / pictureWidth,
                            static_cast<double>(outputHeight) / pictureHeight);
    fit.width = std::max(1, static_cast<int>(std::lround(pictureWidth * scale)));
    fit.height = std::max(1, static_cast<int>(std::lround(pictureHeight * scale)));
  }
  fit.x = (outputWidth - fit.width) / 2;
  fit.y = (outputHeight - fit.height) / 2;
  return fit;
}

}  // namespace nl::host
