// What a subtitle track carries besides its cues' times, in the two containers nopalum-render
// writes: the language code of its metadata and the bytes of a cue.
//
// - Iso639Code: the three-letter ISO 639-2 code of a language tag's primary language ("fr",
//   "fr-CA", "fr_FR" -> "fra"; "fre" in the bibliographic form that Matroska and WebM use), a
//   three-letter primary subtag as it is, "und" for a language this table does not know.
// - MovTextSampleDescription: the 3GPP timed text sample description (tx3g) of an MP4 text
//   track: white text, centred at the bottom, no background of its own.
// - MovTextSample: a cue's sample in such a track: the UTF-8 text after its 16-bit length, cut
//   at a character's boundary where it would not fit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nl::media {

enum class Iso639Form { Terminology, Bibliographic };

std::string Iso639Code(std::string_view languageTag, Iso639Form form);
std::vector<std::uint8_t> MovTextSampleDescription();
std::vector<std::uint8_t> MovTextSample(std::string_view text);

}  // namespace nl::media
