// The fonts folders of an installed program and of one run from a build folder.
#include "programs/greeting/font_folders.h"

#include "programs/common/card_location.h"
#include "programs/greeting/font_set.h"

namespace nl::greeting {

std::vector<std::filesystem::path> CardFontFolders() {
  std::vector<std::filesystem::path> folders;
  const std::filesystem::path self = programs::ExecutableFolder();
  if (!self.empty()) folders.push_back(self / ".." / "share" / "nopalum" / "fonts");
  folders.emplace_back(NL_INSTALLED_FONT_DIR);
  for (auto& folder : FolderList(NL_GREETING_FONT_DIRS)) folders.push_back(std::move(folder));
  return folders;
}

}  // namespace nl::greeting
