// nopalum: the card in a real window, with the keyboard and the sound device (SDL2). Finds the
// card (command line, working folder, installed card), makes it the working folder, then plays.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "programs/common/card_location.h"
#include "programs/common/player_options.h"
#include "programs/common/sdl_start_up.h"

namespace {

constexpr int kUsageMistake = 2;

int UsageMistake(const std::string& what) {
  std::fprintf(stderr, "nopalum: %s\n%s", what.c_str(), nl::programs::PlayerUsage().c_str());
  return kUsageMistake;
}

}  // namespace

int main(int argc, char** argv) {
  using nl::programs::PlayerOptions;
  PlayerOptions options = nl::programs::ParsePlayerOptions(argc, argv);
  switch (options.action) {
    case PlayerOptions::Action::Help:
      std::fputs(nl::programs::PlayerUsage().c_str(), stdout);
      return 0;
    case PlayerOptions::Action::Version:
      std::printf("nopalum %s\n", NL_VERSION);
      return 0;
    case PlayerOptions::Action::UsageMistake:
      return UsageMistake(options.mistake);
    case PlayerOptions::Action::Play:
      break;
  }

  std::filesystem::path card;
  if (!options.card.empty()) {
    card = options.card;
    if (!nl::programs::HoldsCard(card)) {
      return UsageMistake(options.card + " holds no card (no Artworks, Sfx and Music folders)");
    }
  } else {
    std::error_code error;
    card = nl::programs::FindCard(std::filesystem::current_path(error));
    if (card.empty()) return UsageMistake("no card here and no installed card found");
  }
  // The show opens its files by their names relative to the card's folder.
  if (chdir(card.c_str()) != 0) {
    std::perror(("nopalum: " + card.string()).c_str());
    return kUsageMistake;
  }

  nl::host::SdlHost::Settings settings;
  settings.playInWindow = options.window;
  return nl::programs::RunProcessOnSdlHost(settings);
}
