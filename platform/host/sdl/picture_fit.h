// Where the picture goes in a window of any size: aspect kept, the largest whole factor when one
// fits (sharp pixels), otherwise scaled down to fit; centred, the rest left as black bars.
#pragma once

namespace nl::host {

struct PictureFit {
  int x = 0, y = 0, width = 0, height = 0;
  bool wholeFactor = false;  // scaled by a whole number: draw with nearest-pixel sampling
};

PictureFit FitPicture(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight);

}  // namespace nl::host
