// The command line of nopalum: `nopalum [--window] [--captions LANG|off] [CARD_DIR]`, `--help`,
// `--version`.
//
// ParsePlayerOptions  reads argv (argv[0] is the program). `card` is the folder named, or empty;
//                     an unknown option or a second folder makes the result a usage mistake.
// PlayerUsage         the short usage text (ends with a newline).
#pragma once

#include <string>

namespace nl::programs {

struct PlayerOptions {
  enum class Action { Play, Help, Version, UsageMistake };
  Action action = Action::Play;
  bool window = false;   // play in a window instead of full screen
  std::string captions;  // the caption language asked for, "off", or "" for the default
  std::string card;      // the card folder named on the command line, or ""
  std::string mistake;   // what was wrong, for UsageMistake
};

PlayerOptions ParsePlayerOptions(int argc, const char* const* argv);
std::string PlayerUsage();

}  // namespace nl::programs
