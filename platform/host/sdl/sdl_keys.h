// SDL key codes to the Windows virtual-key codes the system reads.
#pragma once

#include <cstdint>

namespace nl::host {

// The VK_ code of an SDL_Keycode, or 0 for a key the system has no name for.
std::uint32_t VirtualKeyFromSdl(std::int32_t sdlKeycode);

}  // namespace nl::host
