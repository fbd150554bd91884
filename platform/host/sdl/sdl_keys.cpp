// SDL key codes to Windows virtual-key codes: letters and digits are their upper-case ASCII,
// the named keys come from a table.
#include "platform/host/sdl/sdl_keys.h"

#include <SDL.h>

namespace nl::host {

std::uint32_t VirtualKeyFromSdl(std::int32_t sdlKeycode) {
  if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return 'A' + (sdlKeycode - SDLK_a);
  if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return '0' + (sdlKeycode - SDLK_0);
  if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) return 0x70 + (sdlKeycode - SDLK_F1);
  struct Named {
    SDL_Keycode sdl;
    std::uint32_t vk;
  };
  static constexpr Named kNamed[] = {
      {SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09},    {SDLK_RETURN, 0x0D}, {SDLK_KP_ENTER, 0x0D},
      {SDLK_ESCAPE, 0x1B},    {SDLK_SPACE, 0x20},  {SDLK_PAGEUP, 0x21}, {SDLK_PAGEDOWN, 0x22},
      {SDLK_END, 0x23},       {SDLK_HOME, 0x24},   {SDLK_LEFT, 0x25},   {SDLK_UP, 0x26},
      {SDLK_RIGHT, 0x27},     {SDLK_DOWN, 0x28},   {SDLK_INSERT, 0x2D}, {SDLK_DELETE, 0x2E},
      {SDLK_LSHIFT, 0x10},    {SDLK_RSHIFT, 0x10}, {SDLK_LCTRL, 0x11},  {SDLK_RCTRL, 0x11},
      {SDLK_LALT, 0x12},      {SDLK_RALT, 0x12},
  };
  for (const Named& named : kNamed) {
    if (named.sdl == sdlKeycode) return named.vk;
  }
  return 0;
}

}  // namespace nl::host
