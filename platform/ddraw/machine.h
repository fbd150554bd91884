// The display adapter that the software DirectDraw stands for: how much video memory it has and
// which z-buffer formats its Direct3D offers. A program or test that wants another adapter (one
// short of video memory, one with stencil formats only) sets it before the display is made.
#pragma once

#include <cstddef>

namespace nl::ddraw {

constexpr std::size_t kDefaultVideoMemoryBytes = 64u << 20;

// Sets the budget that surfaces in video memory come out of (default 64 MiB). Surfaces already
// made keep their memory; the budget may be set below what is in use.
void SetVideoMemoryBudget(std::size_t bytes);
std::size_t VideoMemoryInUse();

// When true, EnumZBufferFormats offers only formats that carry a stencil part.
void OfferOnlyStencilDepthFormats(bool only);

}  // namespace nl::ddraw
