// nopalum-card new: the default card copied into a fresh folder.
#include "programs/card/card_new.h"

#include <system_error>

namespace nl::card {

std::string CopyCard(const std::filesystem::path& from, const std::filesystem::path& into) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_directory(from, error)) return "no card to copy at " + from.string();
  if (fs::exists(into, error)) {
    if (!fs::is_directory(into, error)) return into.string() + " exists and is not a folder";
    if (!fs::is_empty(into, error)) return into.string() + " is not empty; nothing was copied";
  }
  fs::create_directories(into, error);
  if (error) return "cannot create " + into.string() + ": " + error.message();
  fs::copy(from, into, fs::copy_options::recursive, error);
  if (error) return "cannot copy the card into " + into.string() + ": " + error.message();
  return "";
}

}  // namespace nl::card
