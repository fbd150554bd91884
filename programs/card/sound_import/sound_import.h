// Any sound file made into a card's clip, in the steps of a sound editor: decoded to the clip's
// form, its loudness brought to the card's voices (EBU R128), its peaks held under the ceiling,
// the silence at both ends cut with the card checker's own threshold (a short soft edge kept),
// and encoded as a gapless MP3 whose length is the sound's.
//
// Contract: `limitSeconds` is the longest sound (without the silence at its ends) the clip may
// be. On success `problem` is empty and `mp3` holds the file; else `problem` says why in words
// that follow the file's name ("holds no sound"), and `mp3` is empty. Never throws for a file's
// content; memory stays bounded by the limit, whatever the file claims.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "programs/card/sound_import/sound_form.h"

namespace nl::card {

// The loudness the card's voices are made at: the median of the default card's seventeen voices
// as EBU R128 measures them (-14.2 to -20.2 LUFS, median -18.4).
inline constexpr double kClipLoudness = -18.0;  // LUFS
inline constexpr double kClipCeiling = 0.89;    // peak level after the loudness step, -1 dBFS
inline constexpr double kNoSoundBelow = -60.0;  // LUFS: a recording of the room, not a sound

struct ImportedSound {
  std::vector<std::uint8_t> mp3;
  double seconds = 0;      // the clip's length; when too long, how long the sound lasts
  bool tooLong = false;    // over limitSeconds (seconds is then at least that)
  bool lastsMore = false;  // too long, and decoding stopped: the sound lasts more than `seconds`
  double loudness = 0;     // LUFS, as the file came, before the loudness step
  std::string problem;
};

ImportedSound ImportSound(const std::filesystem::path& file, SoundForm form, double limitSeconds);
// A recording in any form (a microphone's), made into a clip of `form` by the same steps.
ImportedSound ImportRecording(const Sound& recording, SoundForm form, double limitSeconds);
// The steps after decoding, for a sound already in the clip's form; `cut`: decoding stopped
// before its end, so the sound is too long.
ImportedSound ClipFromSound(Sound sound, bool cut, double limitSeconds);

}  // namespace nl::card
