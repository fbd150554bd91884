// What nopalum-card sound and record share: the clip a person names, how long it may last, and
// a made clip put in the card (all or nothing, the replaced file kept), followed by what it
// changed: its length, the show's new length and the checker's findings for it.
//
// Contract: ClipToReplace prints the message and returns null for a name that is no clip.
// PlaceClip returns the exit code: 0 placed, 1 the card was not changed: the sound did not make a
// clip (`imported.problem`, said with `source`, the file or "the recording") or the clip could
// not be written; an
// interruption noted by the watch ends the process by its signal with the card as it was.
#pragma once

#include <filesystem>
#include <string>

#include "programs/card/card_description.h"
#include "programs/card/sound_import/sound_import.h"

namespace nl::card {

const CardFile* ClipToReplace(const std::string& name);
// The longest sound a clip of that kind may hold, in seconds.
double ClipLimitSeconds(const CardFile& clip);
SoundForm ClipForm(const CardFile& clip);

int PlaceClip(const std::filesystem::path& card, const CardFile& clip,
              const ImportedSound& imported, const std::string& source);

}  // namespace nl::card
