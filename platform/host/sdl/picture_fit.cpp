// The picture's place in the window: the fitting size, or a whole factor close enough to it.
#include "platform/host/sdl/picture_fit.h"

#include <algorithm>
#include <cmath>

namespace nl::host {
namespace {

// True when `factor` times the picture reaches the share of the fitting size on the side that
// decides it (integer arithmetic: factor >= share * min(outW / picW, outH / picH)).
bool WholeFactorCloseEnough(int factor, int outputWidth, int outputHeight, int pictureWidth,
                            int pictureHeight) {
  if (factor < 1) return false;
  auto reaches = [factor](int picture, int output) {
    return 100LL * factor * picture >= static_cast<long long>(kWholeFactorLeastPercent) * output;
  };
  return reaches(pictureWidth, outputWidth) || reaches(pictureHeight, outputHeight);
}

}  // namespace

PictureFit FitPicture(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight) {
  PictureFit fit;
  if (outputWidth <= 0 || outputHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return fit;
  int factor = std::min(outputWidth / pictureWidth, outputHeight / pictureHeight);
  if (WholeFactorCloseEnough(factor, outputWidth, outputHeight, pictureWidth, pictureHeight)) {
    fit.width = pictureWidth * factor;
    fit.height = pictureHeight * factor;
    fit.wholeFactor = true;
  } else {
    double scale = std::min(static_cast<double>(outputWidth) / pictureWidth,
                            static_cast<double>(outputHeight) / pictureHeight);
    fit.width = std::clamp(static_cast<int>(std::lround(pictureWidth * scale)), 1, outputWidth);
    fit.height = std::clamp(static_cast<int>(std::lround(pictureHeight * scale)), 1, outputHeight);
  }
  fit.x = (outputWidth - fit.width) / 2;
  fit.y = (outputHeight - fit.height) / 2;
  return fit;
}

}  // namespace nl::host
