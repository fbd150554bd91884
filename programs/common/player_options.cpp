// The options of nopalum, read one argument at a time.
#include "programs/common/player_options.h"

#include <string_view>

namespace nl::programs {

// Walks the arguments once from left to right, filling a PlayerOptions that starts as a plain
// Play. The first mistake ends the walk and replaces the action, even after a help or version
// request, while those two let the reading go on. The order of the tests matters, since whatever
// no option test claims is taken as the card folder.
PlayerOptions ParsePlayerOptions(int argc, const char* const* argv) {
  PlayerOptions options;
  auto mistake = [&](std::string text) {
    options.action = PlayerOptions::Action::UsageMistake;
    options.mistake = std::move(text);
    return options;
  };
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
      options.action = PlayerOptions::Action::Help;
    } else if (!optionsEnded && argument == "--version") {
      // Help wins over the version in either order: it overwrites the action unconditionally,
      // while this replaces only Play.
      if (options.action == PlayerOptions::Action::Play) {
        options.action = PlayerOptions::Action::Version;
      }
    } else if (!optionsEnded && argument == "--window") {
      options.window = true;
    } else if (!optionsEnded && argument == "--captions") {
      // The count is checked first, so the next argument is looked at only when there is one.
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
        return mistake("--captions needs a language (fr, en, ...) or off");
      }
      // Steps past the value as well, or the next round would read the language as the card
      // folder.
      options.captions = argv[++i];
    } else if (!optionsEnded && argument.starts_with('-') && argument.size() > 1) {
      // A lone "-" is too short to land here and counts as a folder, as does "-x" after "--".
      return mistake("unknown option " + std::string(argument));
    } else if (!options.card.empty()) {
      return mistake("only one card folder can be played");
    } else {
      options.card = argument;
    }
  }
  return options;
}

std::string PlayerUsage() {
  return "Usage: nopalum [--window] [--captions LANG|off] [CARD_DIR]\n"
         "Plays the birthday card in CARD_DIR (a folder with Artworks, Sfx and Music); without\n"
         "it, the card in the working folder, else the installed default card.\n"
         "  --window   play in a window (Alt+Enter or F11 switches to full screen and back)\n"
         "  --captions LANG\n"
         "             show the card's captions in LANG (default: the first of the system's\n"
         "             languages that the card has); off: none until C is pressed\n"
         "  --help     show this text\n"
         "  --version  show the version\n"
         "C switches the captions on and off; Escape ends the show.\n";
}

}  // namespace nl::programs
