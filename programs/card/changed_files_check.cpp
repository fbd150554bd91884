// The checker's findings for changed files and the files that depend on them.
#include "programs/card/changed_files_check.h"

#include <algorithm>
#include <set>
#include <string>

#include "programs/card/card_report_format.h"

namespace nl::card {
namespace {

// The changed files' paths, with the frames that share a look with a changed picture and the
// pictures that lie on one.
std::set<std::string> Concerned(const std::vector<CardFile>& changed) {
  std::set<std::string> paths, looks;
  for (const CardFile& file : changed) {
    paths.insert(file.path);
    if (file.IsPicture()) looks.insert(file.look);
  }
  for (const CardFile& file : Card().files) {
    const bool onChanged = file.kind == FileKind::Unkeyed && paths.contains(file.over);
    if (looks.contains(file.look) || onChanged) paths.insert(file.path);
  }
  return paths;
}

}  // namespace

std::vector<Finding> CheckChangedFiles(const std::filesystem::path& card,
                                       const std::vector<CardFile>& changed) {
  const std::set<std::string> concerned = Concerned(changed);
  std::vector<PictureReport> pictures;
  std::vector<SoundReport> clips;
  try {
    CardChecker checker(card);
    for (const CardFile& file : Card().files) {
      if (!concerned.contains(file.path)) continue;
      if (file.IsPicture()) {
        pictures.push_back(checker.Picture(file));
        checker.CompareWithPictureUnder(pictures.back());
      } else if (file.IsClip()) {
        clips.push_back(checker.Clip(file.path.c_str()));
      }
    }
  } catch (const std::filesystem::filesystem_error& failure) {
    return {{Severity::Error, "", "cannot read the card: " + failure.code().message()}};
  }
  return FileFindingsOf(pictures, clips);
}

std::string CheckedChangedFiles(const std::filesystem::path& card,
                                const std::vector<CardFile>& changed) {
  const std::vector<Finding> findings = CheckChangedFiles(card, changed);
  if (findings.empty()) return "The checker finds nothing to report on these files.\n";
  return "The checker on these files:\n" + FindingLines(findings);
}

}  // namespace nl::card
