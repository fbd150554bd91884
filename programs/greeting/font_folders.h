// Where a program finds the card's fonts: the installed fonts folder beside the executable
// (<dir of the executable>/../share/nopalum/fonts, whatever the prefix or DESTDIR), then the one
// of the compiled-in prefix, then the build's fonts folders (NL_GREETING_FONT_DIRS, Debian's),
// for a program run from a build folder. FontSet::Open looks each font up in them in this order.
#pragma once

#include <filesystem>
#include <vector>

namespace nl::greeting {

std::vector<std::filesystem::path> CardFontFolders();

}  // namespace nl::greeting
