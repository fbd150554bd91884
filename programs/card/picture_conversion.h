// Any picture made into the pixels of a card file, as the show will draw it: a background fitted
// to the screen, a sprite's frames brought to one size and placed as the show places them, a
// keyed picture with its soft edge blended onto the scene under it, an unkeyed patch that fades
// into the picture it lies on.
//
// Contract: pictures are 0xAARRGGBB (greeting::Photo), at least 1 x 1; what comes back is
// opaque (alpha 0xFF) except from FramesOfOneSize, whose frames are transparent (0) around the
// figure. Nothing here reads or writes files; pictures larger than the show can use come back
// scaled down by Resample, never up except a background that must fill the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "programs/card/card_description.h"
#include "programs/card/picture_resample.h"

namespace nl::card {

enum class Fit {
  Fill,   // covers the screen, centred, cut where it overflows
  Whole,  // all of it shows, centred, with bars where it does not reach
};

// A background of the screen's size; transparency shows the bars' colour (0xRRGGBB).
Picture FitBackground(const Picture& picture, Fit fit, std::uint32_t bars);

// The frame all the frames of a look share, in pixels.
struct FrameBox {
  int width = 0, height = 0;  // the look's size where other frames keep it, else 0: the frames'
  int widest = kScreenWidth, tallest = kScreenHeight;  // the most the show can draw of it
  int groundRow = -1;  // the frame's row just below a standing figure's feet, else -1
};

// The frames scaled by one factor (at most 1) so that the largest fits, each on a transparent
// frame of the shared size: a standing figure with the lowest row of its figure (alpha of one
// half or more) just above the ground row and the figure centred across; any other frame
// centred whole.
std::vector<Picture> FramesOfOneSize(const std::vector<Picture>& frames, const FrameBox& box);

// The scene a placed picture lies on: the screen as the show shows it (kScreenWidth x
// kScreenHeight, opaque) and the screen position of the picture's top-left corner.
struct Scene {
  const Picture* screen = nullptr;  // null: not known
  int x = 0, y = 0;
  bool rests = true;  // false: the picture keeps moving over it (its mean colour stands in)
};

// A keyed picture: pixels with alpha under one half become the key colour; the others are
// blended by their alpha onto the scene's pixel under them (the scene's mean colour where the
// picture moves or runs off the screen; with no scene, their own colour stays). A colour that
// would be the key is moved one step off it.
Picture KeyOnScene(const Picture& frame, const Scene& scene);

// An unkeyed patch: the scene's pixels under it, with the picture laid on by its alpha, fading
// out over the kFadeWidth pixels next to the patch's border so that the border is the scene's.
inline constexpr int kFadeWidth = 4;
Picture PatchOnScene(const Picture& frame, const Scene& scene);

}  // namespace nl::card
