// Card files by the names people give them on the command line: a file's name as the README's
// tables list it ("vd-nopalum-fondfrigo.jpg", "happybday"), or the frames of a series without
// their number ("vd-nopalum-2ep-bla" for -bla01.png ... -bla05.png).
//
// CardFilesNamed  the card's files that `name` (UTF-8) names, in the description's order: the
//                 one file whose name it is, upper and lower case alike, with or without its
//                 folder ("Artworks/", '/' or '\') and its extension; else every file of the
//                 series it names; else none.
#pragma once

#include <string_view>
#include <vector>

#include "programs/card/card_description.h"

namespace nl::card {

std::vector<CardFile> CardFilesNamed(std::string_view name);

}  // namespace nl::card
