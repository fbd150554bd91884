// nopalum: the card in a real window, with the keyboard and the sound device (SDL2). Plays the
// card named on the command line, else the one in the working folder, else the installed card;
// the person ends the show.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "programs/captions/show_captions.h"
#include "programs/common/play_card.h"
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

  std::string mistake;
  const std::filesystem::path card = nl::programs::ChooseCard(options.card, mistake);
  if (card.empty()) return UsageMistake(mistake);

  nl::host::SdlHost::Settings settings;
  settings.playInWindow = options.window;
  nl::host::SdlHost* host = nl::programs::StartSdlHost(settings);
  if (host == nullptr) return 1;
  // Live until the process ends, as the host does.
  static nl::programs::CardPlay play(*host, nl::programs::ShowEnd::ByThePerson);
  std::string notice;
  static std::unique_ptr<nl::captions::ShowCaptions> captions = nl::captions::ShowCaptions::Open(
      card, options.captions, std::getenv("LANGUAGE"), std::getenv("LANG"), notice);
  if (!notice.empty()) std::fprintf(stderr, "nopalum: %s\n", notice.c_str());
  if (captions) {
    play.Follow(*captions);
    host->SetOverlay(captions.get());
  }
  return play.Play(card, "nopalum");
}
