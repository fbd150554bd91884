// nopalum: the card in a real window, with the keyboard and the sound device (SDL2).
#include "programs/common/sdl_start_up.h"

int main() {
  return nl::programs::RunProcessOnSdlHost();
}
