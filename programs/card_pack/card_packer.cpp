// card_packer: the browser build's own use of the card packer (make web), run by node.
//   card_packer site CARD_DIR OUT_DIR           card.json and card.data of the card in OUT_DIR
//   card_packer single CARD_DIR SITE_DIR FILE    the card and the site's page as one HTML file
// Exit code 0: written; 1: a file could not be read or written (the message names it), nothing
// written in its place; 2: a usage mistake.
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "programs/card_pack/card_pack.h"
#include "programs/card_pack/single_page.h"
#include "programs/card_pack/whole_file.h"

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (!((mode == "site" && argc == 4) || (mode == "single" && argc == 5))) {
    std::fputs(
        "usage: card_packer site CARD_DIR OUT_DIR\n"
        "       card_packer single CARD_DIR SITE_DIR FILE\n",
        stderr);
    return 2;
  }
  try {
    const nl::cardpack::PackedCard card = nl::cardpack::PackCard(argv[2]);
    if (mode == "site") {
      nl::cardpack::WritePackedCard(card, argv[3]);
    } else {
      nl::cardpack::WriteWholeFile(argv[4], nl::cardpack::SinglePage(argv[3], card));
    }
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "card_packer: %s\n", error.what());
    return 1;
  }
  return 0;
}
