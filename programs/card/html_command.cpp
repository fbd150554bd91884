// nopalum-card html: the card and its web page as one HTML file to send.
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "programs/card/card_commands.h"
#include "programs/card_pack/card_pack.h"
#include "programs/card_pack/single_page.h"
#include "programs/card_pack/whole_file.h"
#include "programs/common/card_location.h"

namespace nl::card {

// Settles the words, the card folder and the page's folder before any packing, so those mistakes
// are reported without touching the output file.
int HtmlCommand(CommandWords words) {
  constexpr std::string_view kTakingValues[] = {"--page"};
  const SplitWords split = SplitCommandWords(words, {}, kTakingValues);
  if (!split.mistake.empty()) return UsageMistake(split.mistake);
  if (split.operands.size() != 2) return UsageMistake("html needs a card folder and a file");
  const std::filesystem::path dir = split.operands[0];
  const std::filesystem::path file = split.operands[1];
  if (!programs::HoldsCard(dir)) {
    return UsageMistake(dir.string() + " holds no card (no Artworks, Sfx and Music folders)");
  }
  const auto page = split.options.find("--page");
  const std::filesystem::path site =
      page != split.options.end() ? std::filesystem::path(page->second) : programs::WebPageFolder();
  // Reached when no installed page was found, and also when --page was given an empty name.
  if (site.empty()) {
    std::fputs(
        "nopalum-card: the card's web page is not installed (share/nopalum/web); build it\n"
        "with make web, then make install, or name its folder with --page\n",
        stderr);
    return 1;
  }
  try {
    // The whole page is built in memory before WriteWholeFile is called, so a card or page that
    // fails to pack leaves an existing output file as it was.
    const cardpack::PackedCard card = cardpack::PackCard(dir);
    const std::string html = cardpack::SinglePage(site, card);
    cardpack::WriteWholeFile(file, html);
    // Megabytes are decimal: 2,500,000 bytes print as 2.5 MB.
    std::printf(
        "%s: the card in %s with its page, %.1f MB; it plays opened in a browser, from\n"
        "the disk or as an attachment\n",
        file.c_str(), dir.c_str(), static_cast<double>(html.size()) / 1e6);
  } catch (const std::runtime_error& error) {
    // Filesystem errors derive from runtime_error and so end here too, with exit code 1.
    std::fprintf(stderr, "nopalum-card: %s\n", error.what());
    return 1;
  }
  return 0;
}

}  // namespace nl::card
