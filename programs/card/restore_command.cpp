// nopalum-card restore: the copy of a card file that a command replaced last, put back in place.
#include <cstdio>
#include <filesystem>
#include <string>

#include "programs/card/card_commands.h"
#include "programs/card/card_file_names.h"
#include "programs/card/card_file_replacement.h"
#include "programs/card/changed_files_check.h"
#include "programs/common/interruption.h"

namespace nl::card {

// Resolves a name to the card files it stands for, has their kept copies put back, then reports
// each one and prints a check of the changed files. Mistakes in the words end it before anything
// is restored. A failed restore returns 1.
int RestoreCommand(CommandWords words) {
  const SplitWords split = SplitCommandWords(words, {}, {});
  if (!split.mistake.empty()) return UsageMistake(split.mistake);
  if (split.operands.size() != 2) return UsageMistake("restore needs a card folder and a name");
  const std::filesystem::path dir = split.operands[0];
  const std::string& name = split.operands[1];
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error))
    return UsageMistake("not a folder: " + dir.string());
  const std::vector<CardFile> named = CardFilesNamed(name);
  if (named.empty()) {
    return UsageMistake("no file of the card is named " + name +
                        " (the README's tables list their names)");
  }

  // Watching has to begin before the restore, so that a signal during it is noted and can be acted
  // on below.
  programs::WatchForInterruption();
  std::vector<std::string> names;
  for (const CardFile& file : named) names.push_back(file.InFolder().string());
  std::vector<RestoredFile> brought;
  const std::string problem = RestoreCardFiles(dir, names, brought);
  // Asked before `problem`, so an interrupted restore ends by its signal and not as an ordinary
  // failure.
  if (const int signal = programs::InterruptingSignal(); signal != 0) {
    std::fprintf(stderr, "nopalum-card: interrupted\n");
    programs::EndBySignal(signal);
  }
  if (!problem.empty()) {
    std::fprintf(stderr, "nopalum-card: %s\n", problem.c_str());
    return 1;
  }
  std::vector<CardFile> restored;
  for (const RestoredFile& file : brought) {
    // The restore returns names only; the check needs the CardFile behind each, matched by its
    // path in the folder.
    for (const CardFile& card : named) {
      if (card.InFolder().string() == file.name) restored.push_back(card);
    }
    std::printf("%s: brought back from %s (the one it replaced is kept in its turn)\n",
                file.name.c_str(), std::filesystem::relative(file.from, dir).c_str());
  }
  std::fputs(CheckedChangedFiles(dir, restored).c_str(), stdout);
  return 0;
}

}  // namespace nl::card
