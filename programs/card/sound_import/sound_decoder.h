// Any file FFmpeg's libraries decode (WAV, FLAC, Ogg, M4A, MP3, the sound of a video), read as
// one sound of a given form: its best sound stream decoded, resampled and mixed down by
// libswresample (aresample) to `form`.
//
// Contract: the file is read through our own reader of that one regular file: a folder, a FIFO
// or a device is refused without being read, and the libraries are not let open any other file
// or address that the file names (a playlist's entries, a reference). Decoding stops once
// `capSeconds` of sound are kept (`cut` is then set): a hostile file cannot fill the memory.
// `problem` is "" on success, else the reason in words (the caller names the file).
#pragma once

#include <filesystem>
#include <string>

#include "programs/card/sound_import/sound_form.h"

namespace nl::card {

struct DecodedSound {
  Sound sound;
  bool cut = false;     // decoding stopped at capSeconds
  std::string problem;  // "" when the file decoded
};

DecodedSound DecodeSound(const std::filesystem::path& file, SoundForm form, double capSeconds);

}  // namespace nl::card
