// The steps of ImportSound, each through the library made for it.
#include "programs/card/sound_import/sound_import.h"

#include <cstdio>
#include <cstdlib>

#include "programs/card/card_check.h"
#include "programs/card/sound_import/filter_chain.h"
#include "programs/card/sound_import/mp3_encoder.h"
#include "programs/card/sound_import/sound_decoder.h"
#include "programs/card/sound_import/sound_edges.h"

namespace nl::card {
namespace {

// Silence kept before and after the sound, well inside what the checker lets pass.
constexpr double kLeadEdge = kLeadSilenceLimit / 3;
constexpr double kTailEdge = kTailSilenceLimit / 3;
// Decoding goes this far past the limit, for the silence that will be cut from the ends.
constexpr double kSilenceAllowance = 30;

// Integrated loudness (LUFS) by libavfilter's EBU R128 meter; -70 for silence.
std::string MeasureLoudness(const Sound& sound, double& loudness) {
  std::string value;
  std::string problem =
      FilterSound("ebur128=metadata=1", sound, sound.form, nullptr, "lavfi.r128.I", &value);
  // The meter gives its first value after a tenth of a second of sound.
  if (problem.empty() && value.empty()) problem = "it holds too little sound (under 0.1 s)";
  loudness = value.empty() ? -70 : std::strtod(value.c_str(), nullptr);
  return problem;
}

std::string MatchLoudness(Sound& sound, double loudness) {
  char chain[160];
  std::snprintf(chain, sizeof chain,
                "volume=%.2fdB:precision=float,alimiter=limit=%.3f:level=0:latency=1",
                kClipLoudness - loudness, kClipCeiling);
  Sound matched;
  std::string problem = FilterSound(chain, sound, sound.form, &matched);
  if (problem.empty()) sound = std::move(matched);
  return problem;
}

}  // namespace

ImportedSound ImportSound(const std::filesystem::path& file, SoundForm form, double limitSeconds) {
  DecodedSound decoded = DecodeSound(file, form, limitSeconds + kSilenceAllowance);
  if (!decoded.problem.empty()) {
    ImportedSound imported;
    imported.problem = decoded.problem;
    return imported;
  }
  return ClipFromSound(std::move(decoded.sound), decoded.cut, limitSeconds);
}

ImportedSound ImportRecording(const Sound& recording, SoundForm form, double limitSeconds) {
  Sound sound;
  ImportedSound imported;
  imported.problem = FilterSound("aresample", recording, form, &sound);
  if (!imported.problem.empty()) return imported;
  return ClipFromSound(std::move(sound), false, limitSeconds);
}

ImportedSound ClipFromSound(Sound sound, bool cut, double limitSeconds) {
  ImportedSound imported;
  // A sound whose decoding was stopped lasts more than all of it that was decoded.
  const double decodedSeconds = sound.Seconds();
  imported.problem = MeasureLoudness(sound, imported.loudness);
  if (!imported.problem.empty()) return imported;
  if (imported.loudness < kNoSoundBelow) {
    imported.problem = "it holds no sound, only silence";
    return imported;
  }
  imported.problem = MatchLoudness(sound, imported.loudness);
  if (!imported.problem.empty()) return imported;
  if (!TrimToSound(sound, kAudible, kLeadEdge, kTailEdge)) {
    imported.problem = "it holds no sound, only silence";
    return imported;
  }
  imported.seconds = cut ? decodedSeconds : sound.Seconds();
  if (cut || imported.seconds > limitSeconds) {
    imported.tooLong = true;
    imported.lastsMore = cut;
    imported.problem = "it is too long";
    return imported;
  }
  imported.problem = EncodeMp3(sound, imported.mp3);
  return imported;
}

}  // namespace nl::card
