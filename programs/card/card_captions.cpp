// The checker's look at the card's captions: the languages it has, and each caption it would
// leave out, measured as the program draws it, with the card's fonts.
#include <variant>

#include "programs/captions/caption_band.h"
#include "programs/captions/caption_file.h"
#include "programs/card/card_check.h"
#include "programs/greeting/font_folders.h"

namespace nl::card {

CaptionsReport CaptionsOf(const std::filesystem::path& dir) {
  CaptionsReport report;
  const std::vector<std::filesystem::path> folders = greeting::CardFontFolders();
  auto fonts = greeting::FontSet::Open(folders);
  captions::CardCaptions read;
  if (auto* set = std::get_if<greeting::FontSet>(&fonts)) {
    captions::CaptionPainter painter(*set);
    read = captions::ReadCardCaptions(
        dir, [&painter](std::string_view text) { return painter.Problem(text); });
  } else {
    read = captions::ReadCardCaptions(dir);
    read.warnings.push_back("Captions not measured: " +
                            std::get<greeting::GreetingError>(fonts).message);
  }
  report.languages = read.Tags();
  report.warnings = std::move(read.warnings);
  return report;
}

}  // namespace nl::card
