// Knobs for tests: the video-memory budget, and which z-buffer formats Direct3D offers.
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
