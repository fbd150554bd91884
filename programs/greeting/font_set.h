// The card's fonts, read once from the fonts folders: for each role (card_layout.h) a chain of
// faces in the order they are tried for a character.
//
// Contract: Open reads each font file of the layout table, by name, from a source
// (font_source.h); a file the source lacks, or that FreeType or HarfBuzz cannot read, is a
// GreetingError naming it. The programs' folders are share/nopalum/fonts beside the programs,
// then Debian's /usr/share/fonts/truetype/{comfortaa,noto} (font_folders.h), looked up in order.
// With Fallbacks::kThoseFound (the page, which fetches only the fonts a greeting needs), a
// fallback face the source lacks is left out of its chain; the first face of each role is still
// required. A character only a left-out face draws is then one no font draws.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "programs/greeting/card_layout.h"
#include "programs/greeting/font_source.h"
#include "programs/greeting/greeting_error.h"

namespace nl::greeting {

struct Face;  // face.h

// The folders of a list separated by colons, as the build gives its default (CMake:
// NL_GREETING_FONT_DIRS).
std::vector<std::filesystem::path> FolderList(std::string_view colonSeparated);

class FontSet {
 public:
  enum class Fallbacks { kAllRequired, kThoseFound };
  static std::variant<FontSet, GreetingError> Open(const FontSource& source,
                                                   Fallbacks fallbacks = Fallbacks::kAllRequired);
  // The files of FOLDERS (FontFolders).
  static std::variant<FontSet, GreetingError> Open(std::span<const std::filesystem::path> folders,
                                                   Fallbacks fallbacks = Fallbacks::kAllRequired);

  FontSet(FontSet&&) noexcept;
  FontSet& operator=(FontSet&&) noexcept;
  ~FontSet();

  std::span<const Face* const> Chain(FontRole role) const;

 private:
  struct Faces;
  explicit FontSet(std::unique_ptr<Faces> faces);
  std::unique_ptr<Faces> faces_;
};

}  // namespace nl::greeting
