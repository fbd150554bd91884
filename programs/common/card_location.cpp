// The card test (three folders, any letter case), the places searched for the default card, and
// the one rule that chooses the card to play.
#include "programs/common/card_location.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <system_error>

namespace nl::programs {
namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

bool HasFolder(const std::filesystem::path& folder, const std::string& name) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (SameIgnoringCase(entry.path().filename().string(), name) && entry.is_directory(error)) {
      return true;
    }
  }
  return false;
}

// Why `folder` cannot be listed, or "" when it can or when it is not there to list (a folder
// missing or a file holds no card: the usual mistake, said otherwise).
std::string WhyUnreadable(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::directory_iterator listing(folder, error);
  if (!error || error == std::errc::no_such_file_or_directory ||
      error == std::errc::not_a_directory)
    return "";
  return error.message();
}

}  // namespace

std::filesystem::path ExecutableFolder() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self.parent_path();
}

bool HoldsCard(const std::filesystem::path& folder) {
  // Plain algorithms, not std::ranges: the browser build's C++ library has none of them.
  const std::array<const char*, 3> kFolders = {"Artworks", "Sfx", "Music"};
  return std::all_of(kFolders.begin(), kFolders.end(),
                     [&](const char* name) { return HasFolder(folder, name); });
}

std::filesystem::path DefaultCard() {
  std::filesystem::path installedBeside = ExecutableFolder() / ".." / "share" / "nopalum" / "card";
  for (const std::filesystem::path& candidate :
       {installedBeside, std::filesystem::path(NL_INSTALLED_CARD_DIR),
        std::filesystem::path(NL_SOURCE_CARD_DIR)}) {
    if (HoldsCard(candidate)) return candidate.lexically_normal();
  }
  return {};
}

std::filesystem::path WebPageFolder() {
  std::filesystem::path installedBeside = ExecutableFolder() / ".." / "share" / "nopalum" / "web";
  for (const std::filesystem::path& candidate :
       {installedBeside, std::filesystem::path(NL_INSTALLED_WEB_DIR),
        std::filesystem::path(NL_SOURCE_WEB_DIR)}) {
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate / "nopalum.wasm", error)) {
      return candidate.lexically_normal();
    }
  }
  return {};
}

std::filesystem::path FindCard(const std::filesystem::path& workingFolder) {
  if (!workingFolder.empty() && HoldsCard(workingFolder)) return workingFolder.lexically_normal();
  return DefaultCard();
}

std::filesystem::path ChooseCard(const std::string& named, std::string& mistake) {
  if (!named.empty()) {
    if (HoldsCard(named)) return named;
    const std::string why = WhyUnreadable(named);
    mistake = why.empty() ? named + " holds no card (no Artworks, Sfx and Music folders)"
                          : "cannot read the card " + named + ": " + why;
    return {};
  }
  std::error_code error;
  std::filesystem::path card = FindCard(std::filesystem::current_path(error));
  if (card.empty()) mistake = "no card here and no installed card found";
  return card;
}

}  // namespace nl::programs
