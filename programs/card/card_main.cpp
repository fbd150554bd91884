// nopalum-card: tools for people who make their own card. `nopalum-card --help` lists the
// commands (programs/card/card_commands.cpp); a usage mistake exits with 2.
#include <string_view>
#include <vector>

#include "programs/card/card_commands.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> words(argv + 1, argv + argc);
  if (words.empty()) return nl::card::UsageMistake("a command and a folder are needed");
  if (words[0] == "--help" || words[0] == "-h") {
    nl::card::PrintCardUsage();
    return 0;
  }
  for (const nl::card::CardCommand& command : nl::card::kCardCommands) {
    if (words[0] == command.name) return command.run(nl::card::CommandWords(words).subspan(1));
  }
  return nl::card::UsageMistake("unknown command " + std::string(words[0]));
}
