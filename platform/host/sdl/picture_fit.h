// Where the picture goes in a window of any size: the largest size that fits with its aspect kept.
// A whole factor (sharp pixels) is used when it reaches at least 85 % of that size; otherwise the
// picture is scaled smoothly to the full fitting size. Centred, the rest left as black bars.
// The page (programs/web/screen_fit.js) fills the browser's window by the same rule.
#pragma once

namespace nl::host {

// The least share of the fitting size, in percent, that a whole factor must reach to be used.
constexpr int kWholeFactorLeastPercent = 85;

struct PictureFit {
  int x = 0, y = 0, width = 0, height = 0;
  bool wholeFactor = false;  // scaled by a whole number: draw with nearest-pixel sampling
};

PictureFit FitPicture(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight);

}  // namespace nl::host
