// Card files replaced all together or not at all, and the replaced ones kept.
//
// A command stages the new contents of one or more card files, named as the card names them
// ("Artworks/bonanniv.jpg"): each is written and flushed to a temporary file beside its place.
// Commit then moves every file it replaces into DIR/.replaced/STAMP/NAME (STAMP the local time,
// "20261216-175003", one folder for all the files of one commit) and each temporary file into
// its place; when a move fails, the moves done are undone, so the card is as it was. A
// replacement that is not committed removes its temporary files when it ends.
//
// SIGINT and SIGTERM: a command that calls programs::WatchForInterruption() first gets Stage and
// Commit refused once a signal is noted ("interrupted"); it then lets the replacement end and
// calls programs::EndBySignal. A commit that has started is finished first.
//
// RestoreCardFile puts the newest kept copy of NAME back in its place; the file it replaces is
// kept in turn, so a restore loses nothing either and a second one undoes it. RestoreCardFiles
// does the same for several files in one commit (a sprite's frames: all of them or none); names
// without a kept copy are left as they are, and only when none has one is it a failure.
//
// Every function returns "" on success, else one sentence naming the file and the reason.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nl::card {

inline constexpr std::string_view kReplacedFolder = ".replaced";

class CardFileReplacement {
 public:
  explicit CardFileReplacement(std::filesystem::path card);
  ~CardFileReplacement();
  CardFileReplacement(const CardFileReplacement&) = delete;
  CardFileReplacement& operator=(const CardFileReplacement&) = delete;

  std::string Stage(std::string_view name, std::span<const std::uint8_t> bytes);
  std::string Stage(std::string_view name, std::string_view text);
  std::string Commit();

  // After a commit: where the replaced files were kept (empty paths for files that were new).
  struct Placed {
    std::string name;
    std::filesystem::path kept;
  };
  const std::vector<Placed>& PlacedFiles() const { return placed_; }

 private:
  struct Staged {
    std::string name;
    std::filesystem::path temporary;
  };
  std::string StageFile(std::string_view name, const void* data, size_t size);
  void RemoveStaged();

  std::filesystem::path card_;
  std::vector<Staged> staged_;
  std::vector<Placed> placed_;
};

struct RestoredFile {
  std::string name;
  std::filesystem::path from;  // the kept copy it came from (gone from .replaced now)
};
std::string RestoreCardFiles(const std::filesystem::path& card, std::span<const std::string> names,
                             std::vector<RestoredFile>& restored);
std::string RestoreCardFile(const std::filesystem::path& card, std::string_view name,
                            std::filesystem::path* restoredFrom = nullptr);

}  // namespace nl::card
