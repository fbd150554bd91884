// A picture that a program lays over the show's picture once a host has scaled it to the window
// (captions): the show's own picture is never touched, and a host without a window ignores it.
//
// Contract: Over() is asked by the host while it presents, for the size the picture is scaled to;
// the overlay is ARGB8888 with straight alpha, `width` pixels a row without padding, placed at
// (x, y) of the scaled picture, and its pixels stay valid until the next call. Serial() changes
// whenever what Over() gives may change for the same size, so that a host that shows a picture
// only when it changed shows it again then. Calls on the program's thread.
#pragma once

#include <cstdint>

namespace nl::host {

struct OverlayPicture {
  const std::uint32_t* argb = nullptr;  // null: nothing to lay over
  int x = 0, y = 0, width = 0, height = 0;
};

class PictureOverlay {
 public:
  virtual ~PictureOverlay() = default;
  virtual std::uint64_t Serial() const = 0;
  virtual OverlayPicture Over(int scaledWidth, int scaledHeight) = 0;
};

}  // namespace nl::host
