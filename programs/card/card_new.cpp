// nopalum-card new: the default card copied into a fresh folder.
#include "programs/card/card_new.h"

#include <cstdio>
#include <system_error>

#include "programs/card/card_commands.h"
#include "programs/common/card_location.h"

namespace nl::card {

// Makes a new card by copying a whole folder, after checking that nothing already there can be
// overwritten. CopyCard does the file work and hands any problem back as a sentence; NewCommand
// gives it the default card as the source and turns that sentence into a message and exit code 2.
std::string CopyCard(const std::filesystem::path& from, const std::filesystem::path& into) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_directory(from, error)) return "no card to copy at " + from.string();
  if (fs::exists(into, error)) {
    if (!fs::is_directory(into, error)) return into.string() + " exists and is not a folder";
    // A folder that cannot be listed also counts as not empty, so it is left alone.
    if (!fs::is_empty(into, error)) return into.string() + " is not empty; nothing was copied";
  }
  fs::create_directories(into, error);
  // An empty folder that already exists is no error for create_directories.
  if (error) return "cannot create " + into.string() + ": " + error.message();
  // Without the recursive option only the files directly in the card would be copied, not its
  // subfolders.
  fs::copy(from, into, fs::copy_options::recursive, error);
  if (error) return "cannot copy the card into " + into.string() + ": " + error.message();
  return "";
}

int NewCommand(CommandWords words) {
  const SplitWords split = SplitCommandWords(words, {}, {});
  if (!split.mistake.empty()) return UsageMistake(split.mistake);
  if (split.operands.size() != 1) return UsageMistake("new needs one folder for the card");
  const std::string& dir = split.operands[0];
  const std::string problem = CopyCard(programs::DefaultCard(), dir);
  if (!problem.empty()) {
    std::fprintf(stderr, "nopalum-card: %s\n", problem.c_str());
    return 2;
  }
  std::printf(
      "A new card in %s, a copy of the default one. Replace its pictures and sounds, keeping\n"
      "their names, then: nopalum-card check %s\n",
      dir.c_str(), dir.c_str());
  return 0;
}

}  // namespace nl::card
