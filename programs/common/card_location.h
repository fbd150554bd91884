// Where the card to play is: a folder named on the command line, or the one found without it.
//
// HoldsCard     true when `folder` has the card's three folders, Artworks, Sfx and Music, each
//               matched without regard to letter case (as the runtime opens the card's files).
// DefaultCard   the default card: the installed one, found beside the executable
//               (<dir of the executable>/../share/nopalum/card, whatever the prefix or DESTDIR),
//               then at the compiled-in data folder, else the source tree's card/ (for a program
//               run from a build folder); empty when none of them holds a card.
// FindCard      the card played without a folder named: `workingFolder` when it holds a card,
//               else DefaultCard().
// ChooseCard    the card every program plays: `named` (a folder given on the command line) when
//               not empty, else FindCard(the working folder). Empty, with `mistake` set to what to
//               tell the person (a usage mistake), when the folder named holds no card, cannot be
//               read (the mistake says why), or no card is found at all.
// WebPageFolder the card's web page and its module, for packing a card as one HTML file: the
//               installed ones beside the executable (<dir of the
//               executable>/../share/nopalum/web), then at the compiled-in data folder, else the
//               source tree's build/web (`make web`, for a program run from a build folder); empty
//               when none of them holds the module.
// ExecutableFolder  the folder of the running program, or empty when it cannot be told; an
//               installed program's data lies in <it>/../share/nopalum.
#pragma once

#include <filesystem>
#include <string>

namespace nl::programs {

bool HoldsCard(const std::filesystem::path& folder);
std::filesystem::path DefaultCard();
std::filesystem::path FindCard(const std::filesystem::path& workingFolder);
std::filesystem::path ChooseCard(const std::string& named, std::string& mistake);
std::filesystem::path WebPageFolder();
std::filesystem::path ExecutableFolder();

}  // namespace nl::programs
