// The commands of nopalum-card. Each lives in a file of its own and takes the words that follow
// its name on the command line; it returns the process's exit code.
//
// kCardCommands     every command, in the order the usage text lists them: its name, its
//                   synopsis and its help lines (printed under "usage:"), and its entry.
// PrintCardUsage    the usage text on stdout (for --help).
// UsageMistake      says "nopalum-card: PROBLEM" and the usage text on stderr; returns 2, the
//                   exit code of every usage mistake.
// SplitCommandWords the words of a command split into its folder-like operands and its
//                   options "--name" or "--name VALUE" (the names in `takingValues` take the
//                   next word as their value); a word starting with "-" that is no known option
//                   is a mistake.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nl::card {

using CommandWords = std::span<const std::string_view>;

struct CardCommand {
  std::string_view name;
  std::string_view synopsis;
  std::string_view help;
  int (*run)(CommandWords words);
};

int CheckCommand(CommandWords words);
int NewCommand(CommandWords words);
int PictureCommand(CommandWords words);
int RestoreCommand(CommandWords words);
int SoundCommand(CommandWords words);
int RecordCommand(CommandWords words);
int GreetCommand(CommandWords words);
int HtmlCommand(CommandWords words);

extern const std::span<const CardCommand> kCardCommands;

void PrintCardUsage();
int UsageMistake(std::string_view problem);

struct SplitWords {
  std::vector<std::string> operands;
  std::map<std::string, std::string, std::less<>> options;  // "--json" -> "" for a flag
  std::string mistake;                                      // empty when the words are fine
};
SplitWords SplitCommandWords(CommandWords words, std::span<const std::string_view> flags,
                             std::span<const std::string_view> takingValues);

}  // namespace nl::card
