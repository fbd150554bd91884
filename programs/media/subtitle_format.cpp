// Subtitle formats: ISO 639-2 codes and the 3GPP timed text bytes of MP4 text tracks.
#include "programs/media/subtitle_format.h"

#include <algorithm>
#include <cctype>

namespace nl::media {
namespace {

struct LanguageCodes {
  std::string_view alpha2, terminology, bibliographic;
};

// The languages a card is likely to be captioned in; the two forms differ for about twenty.
constexpr LanguageCodes kLanguages[] = {
    {"af", "afr", "afr"}, {"ar", "ara", "ara"}, {"bg", "bul", "bul"}, {"bn", "ben", "ben"},
    {"ca", "cat", "cat"}, {"cs", "ces", "cze"}, {"cy", "cym", "wel"}, {"da", "dan", "dan"},
    {"de", "deu", "ger"}, {"el", "ell", "gre"}, {"en", "eng", "eng"}, {"eo", "epo", "epo"},
    {"es", "spa", "spa"}, {"et", "est", "est"}, {"eu", "eus", "baq"}, {"fa", "fas", "per"},
    {"fi", "fin", "fin"}, {"fr", "fra", "fre"}, {"ga", "gle", "gle"}, {"gl", "glg", "glg"},
    {"he", "heb", "heb"}, {"hi", "hin", "hin"}, {"hr", "hrv", "hrv"}, {"hu", "hun", "hun"},
    {"hy", "hye", "arm"}, {"id", "ind", "ind"}, {"is", "isl", "ice"}, {"it", "ita", "ita"},
    {"ja", "jpn", "jpn"}, {"ka", "kat", "geo"}, {"ko", "kor", "kor"}, {"lt", "lit", "lit"},
    {"lv", "lav", "lav"}, {"mk", "mkd", "mac"}, {"ms", "msa", "may"}, {"nb", "nob", "nob"},
    {"nl", "nld", "dut"}, {"nn", "nno", "nno"}, {"no", "nor", "nor"}, {"pl", "pol", "pol"},
    {"pt", "por", "por"}, {"ro", "ron", "rum"}, {"ru", "rus", "rus"}, {"sk", "slk", "slo"},
    {"sl", "slv", "slv"}, {"sq", "sqi", "alb"}, {"sr", "srp", "srp"}, {"sv", "swe", "swe"},
    {"sw", "swa", "swa"}, {"ta", "tam", "tam"}, {"th", "tha", "tha"}, {"tr", "tur", "tur"},
    {"uk", "ukr", "ukr"}, {"ur", "urd", "urd"}, {"vi", "vie", "vie"}, {"zh", "zho", "chi"},
};

// The length of the longest prefix of `text` no longer than `limit` that ends between characters.
std::size_t CutAtCharacter(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

void PutBigEndian16(std::vector<std::uint8_t>& bytes, unsigned value) {
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
  bytes.push_back(static_cast<std::uint8_t>(value));
}

}  // namespace

std::string Iso639Code(std::string_view languageTag, Iso639Form form) {
  std::string primary(languageTag.substr(0, languageTag.find_first_of("-_")));
  std::transform(primary.begin(), primary.end(), primary.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const bool letters = !primary.empty() && std::all_of(primary.begin(), primary.end(),
                                                       [](char c) { return c >= 'a' && c <= 'z'; });
  if (letters && primary.size() == 3) return primary;
  for (const LanguageCodes& codes : kLanguages) {
    if (codes.alpha2 == primary) {
      return std::string(form == Iso639Form::Terminology ? codes.terminology : codes.bibliographic);
    }
  }
  return "und";
}

std::vector<std::uint8_t> MovTextSampleDescription() {
  return {0, 0, 0, 0,              // display flags
          1, 0xFF,                 // justification: centred, at the bottom
          0, 0, 0, 0,              // background: none
          0, 0, 0, 0, 0, 0, 0, 0,  // text box: the whole track
          // default style: characters 0 to 0, font 1, plain, 18, opaque white
          0, 0, 0, 0, 0, 1, 0, 0x12, 0xFF, 0xFF, 0xFF, 0xFF,
          // font table: one font, number 1, "Serif"
          0, 0, 0, 18, 'f', 't', 'a', 'b', 0, 1, 0, 1, 5, 'S', 'e', 'r', 'i', 'f'};
}

std::vector<std::uint8_t> MovTextSample(std::string_view text) {
  const std::size_t length = CutAtCharacter(text, 0xFFFF);
  std::vector<std::uint8_t> sample;
  sample.reserve(2 + length);
  PutBigEndian16(sample, static_cast<unsigned>(length));
  sample.insert(sample.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
  return sample;
}

}  // namespace nl::media
