// Where the card to play is: a folder named on the command line, or the one found without it.
//
// HoldsCard     true when `folder` has the card's three folders, Artworks, Sfx and Music, each
//               matched without regard to letter case (as the runtime opens the card's files).
// DefaultCard   the default card: the installed one, found beside the executable
//               (<dir of the executable>/../share/nopalum/card, whatever the prefix or DESTDIR),
//               then at the compiled-in data folder, else the source tree's card/ (for a program
//               run from a build folder); empty when none of them holds a card.
// FindCard      the card nopalum plays without a folder named: `workingFolder` when it holds a
//               card, else DefaultCard().
#pragma once

#include <filesystem>

namespace nl::programs {

bool HoldsCard(const std::filesystem::path& folder);
std::filesystem::path DefaultCard();
std::filesystem::path FindCard(const std::filesystem::path& workingFolder);

}  // namespace nl::programs
