// nopalum-card sound: any sound file becomes one of the card's clips.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "programs/card/card_commands.h"
#include "programs/card/clip_placement.h"
#include "programs/common/interruption.h"

namespace nl::card {

// Turns down wrong words, a missing folder and an unknown clip, in that order, before the costly
// import begins. The clip is looked up first because it decides the form and the longest length
// the sound is imported with. The import's result goes to PlaceClip as it is, and that call gives
// the exit code.
int SoundCommand(CommandWords words) {
  const SplitWords split = SplitCommandWords(words, {}, {});
  if (!split.mistake.empty()) return UsageMistake(split.mistake);
  if (split.operands.size() != 3)
    return UsageMistake("sound needs a card folder, a clip and a file");
  const std::string& dir = split.operands[0];
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) return UsageMistake("not a folder: " + dir);
  const CardFile* clip = ClipToReplace(split.operands[1]);
  if (clip == nullptr) return 2;
  const std::string& file = split.operands[2];

  programs::WatchForInterruption();
  const ImportedSound imported = ImportSound(file, ClipForm(*clip), ClipLimitSeconds(*clip));
  return PlaceClip(dir, *clip, imported, file);
}

}  // namespace nl::card
