// Staging, committing and restoring card files: temporary files beside their places, moves
// undone on failure, replaced files kept under .replaced/.
#include "programs/card/card_file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

#include "programs/common/interruption.h"

namespace nl::card {
namespace fs = std::filesystem;
namespace {

// New contents reach the card in two steps: StageFile writes them to temporary files, and Commit
// puts them in place with renames, so a failed write leaves the card's own files untouched. Both
// work on staged_: staging adds to it, a successful Commit empties it, and the destructor unlinks
// whatever is left. RestoreCardFiles runs the same two steps on bytes read back from kept copies.
// Errors travel as strings, an empty one meaning success.
constexpr std::string_view kInterrupted = "interrupted; the card is as it was";

// A card file's name is relative and stays inside the card, out of the kept copies.
bool IsCardFileName(std::string_view name) {
  const fs::path path(name);
  if (name.empty() || path.is_absolute() || !path.has_filename()) return false;
  // Each part is checked, so "Artworks/../x.jpg" fails on its second part and ".replaced/x.jpg" on
  // its first.
  for (const fs::path& part : path) {
    if (part == ".." || part == "." || part == kReplacedFolder) return false;
  }
  return true;
}

std::string Failure(std::string_view what, const fs::path& file, int error) {
  return std::string(what) + " " + file.string() + ": " + std::strerror(error);
}

std::string WriteAll(const fs::path& file, const void* data, size_t size) {
  // O_EXCL makes the open fail when the path already exists, so StageFile must clear the temporary
  // name first.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return Failure("cannot write", file, errno);
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // A write may take fewer bytes than asked: if 4096 of 10000 are written, the next turn starts
    // at the remaining 5904. Empty contents skip the loop and give an empty file.
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write of zero bytes sets no errno, so it is reported as a full disk.
      const int error = written < 0 ? errno : ENOSPC;
      ::close(fd);
      return Failure("cannot write", file, error);
    }
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  // Flushed before Commit can rename it, so a card file's name is not given to contents that are
  // still only in memory.
  if (::fsync(fd) != 0 || ::close(fd) != 0) return Failure("cannot write", file, errno);
  return "";
}

// DIR/NAME's temporary file: DIR/.NAME.new-PID, hidden and of this process.
fs::path TemporaryBeside(const fs::path& place) {
  std::string name(".");
  name.append(place.filename().string()).append(".new-").append(std::to_string(::getpid()));
  return place.parent_path() / name;
}

// A new folder under DIR/.replaced named by the local time ("-2", "-3"... within one second).
std::string MakeKeepingFolder(const fs::path& card, fs::path& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const fs::path kept = card / kReplacedFolder;
  std::error_code error;
  fs::create_directories(kept, error);
  if (error) return "cannot create " + kept.string() + ": " + error.message();
  for (int attempt = 1; attempt < 1000; ++attempt) {
    std::string name(stamp);
    if (attempt > 1) name.append("-").append(std::to_string(attempt));
    folder = kept / name;
    // create_directory returns false without an error when the folder exists, and the loop then
    // tries the next suffix: 20261216-175003, then 20261216-175003-2. Two commits in one second
    // thus keep their files apart.
    if (fs::create_directory(folder, error)) return "";
    if (error) return "cannot create " + folder.string() + ": " + error.message();
  }
  return "cannot create a folder in " + kept.string();
}

}  // namespace

CardFileReplacement::CardFileReplacement(fs::path card) : card_(std::move(card)) {}

CardFileReplacement::~CardFileReplacement() {
  RemoveStaged();
}

void CardFileReplacement::RemoveStaged() {
  for (const Staged& staged : staged_) ::unlink(staged.temporary.c_str());
  staged_.clear();
}

std::string CardFileReplacement::Stage(std::string_view name, std::span<const std::uint8_t> bytes) {
  return StageFile(name, bytes.data(), bytes.size());
}

std::string CardFileReplacement::Stage(std::string_view name, std::string_view text) {
  return StageFile(name, text.data(), text.size());
}

std::string CardFileReplacement::StageFile(std::string_view name, const void* data, size_t size) {
  if (programs::InterruptingSignal() != 0) return std::string(kInterrupted);
  if (!IsCardFileName(name)) return "not a card file's name: " + std::string(name);
  const fs::path place = card_ / name;
  std::error_code error;
  fs::create_directories(place.parent_path(), error);
  if (error) return "cannot create " + place.parent_path().string() + ": " + error.message();
  const fs::path temporary = TemporaryBeside(place);
  ::unlink(temporary.c_str());  // left by an earlier process of the same number
  // Staging a name again replaces its earlier contents. Both use the same temporary path, so the
  // old entry must go before WriteAll creates the file; dropped later, its unlink would delete the
  // new contents.
  std::erase_if(staged_, [&](const Staged& staged) {
    if (staged.name != name) return false;
    ::unlink(staged.temporary.c_str());
    return true;
  });
  std::string problem = WriteAll(temporary, data, size);
  if (!problem.empty()) {
    ::unlink(temporary.c_str());
    return problem;
  }
  staged_.push_back({std::string(name), temporary});
  return "";
}

std::string CardFileReplacement::Commit() {
  if (programs::InterruptingSignal() != 0) return std::string(kInterrupted);
  placed_.clear();
  fs::path keeping;
  struct Move {
    fs::path from, to;
  };
  std::vector<Move> done;
  const auto undo = [&] {
    // Last move first: the new contents must return to their temporary name before the kept copy
    // can take the place again. The temporary files are then back where the destructor unlinks
    // them.
    for (auto move = done.rbegin(); move != done.rend(); ++move) {
      std::rename(move->to.c_str(), move->from.c_str());
    }
    std::error_code ignored;
    if (!keeping.empty()) fs::remove_all(keeping, ignored);  // its files are back in place
  };
  for (const Staged& staged : staged_) {
    const fs::path place = card_ / staged.name;
    fs::path kept;
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is gone is still kept and
    // not overwritten.
    if (fs::exists(fs::symlink_status(place, error))) {
      // Made for the first file that needs keeping, so a commit of new files alone leaves no empty
      // folder.
      if (keeping.empty()) {
        if (std::string problem = MakeKeepingFolder(card_, keeping); !problem.empty()) {
          undo();
          return problem;
        }
      }
      kept = keeping / staged.name;
      fs::create_directories(kept.parent_path(), error);
      if (error || std::rename(place.c_str(), kept.c_str()) != 0) {
        const int reason = error ? error.value() : errno;
        undo();
        return Failure("cannot keep", place, reason);
      }
      done.push_back({place, kept});
    }
    if (std::rename(staged.temporary.c_str(), place.c_str()) != 0) {
      // Read before undo runs, as its renames can change errno.
      const int reason = errno;
      undo();
      return Failure("cannot replace", place, reason);
    }
    done.push_back({staged.temporary, place});
    placed_.push_back({staged.name, kept});
  }
  staged_.clear();
  return "";
}

namespace {

// The newest kept copy of NAME under DIR/.replaced, or an empty path.
fs::path NewestKeptCopy(const fs::path& card, std::string_view name) {
  std::error_code error;
  std::vector<fs::path> folders;
  // A missing .replaced only sets the error and gives an empty loop, hence an empty path. Folders
  // without NAME are passed over, so its newest copy may lie in an older folder.
  for (const fs::directory_entry& entry : fs::directory_iterator(card / kReplacedFolder, error)) {
    if (entry.is_directory(error) && fs::exists(entry.path() / name, error)) {
      folders.push_back(entry.path());
    }
  }
  // Stamps sort as times; "-N" within one second sorts after the plain stamp by length first.
  const auto newer = [](const fs::path& a, const fs::path& b) {
    const std::string x = a.filename().string(), y = b.filename().string();
    // The first 15 characters are the stamp. Within one stamp the longer name is newer, so "-10"
    // comes before "-2", which plain text order would reverse.
    return x.size() != y.size() && x.compare(0, 15, y, 0, 15) == 0 ? x.size() > y.size() : x > y;
  };
  std::sort(folders.begin(), folders.end(), newer);
  return folders.empty() ? fs::path() : folders.front() / name;
}

}  // namespace

std::string RestoreCardFiles(const fs::path& card, std::span<const std::string> names,
                             std::vector<RestoredFile>& restored) {
  restored.clear();
  CardFileReplacement replacement(card);
  std::vector<RestoredFile> staged;
  for (const std::string& name : names) {
    // Checked before the name is joined to a path, as ".." would let the search leave the kept
    // folders.
    if (!IsCardFileName(name)) return "not a card file's name: " + name;
    const fs::path kept = NewestKeptCopy(card, name);
    if (kept.empty()) continue;
    std::ifstream in(kept, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) return Failure("cannot read", kept, errno);
    if (std::string problem = replacement.Stage(name, std::string_view(bytes)); !problem.empty()) {
      return problem;
    }
    staged.push_back({name, kept});
  }
  if (staged.empty()) {
    std::string listed;
    for (const std::string& name : names) listed += (listed.empty() ? "" : ", ") + name;
    return "no kept copy of " + listed + " in " + (card / kReplacedFolder).string();
  }
  if (std::string problem = replacement.Commit(); !problem.empty()) return problem;
  std::error_code error;
  // Kept copies are deleted only after the commit has succeeded, so an earlier failure leaves them
  // for another try.
  for (const RestoredFile& file : staged) fs::remove(file.from, error);
  restored = std::move(staged);
  return "";
}

std::string RestoreCardFile(const fs::path& card, std::string_view name, fs::path* restoredFrom) {
  const std::string names[] = {std::string(name)};
  std::vector<RestoredFile> restored;
  std::string problem = RestoreCardFiles(card, names, restored);
  // Success with one name means exactly one entry, so front() is valid.
  if (problem.empty() && restoredFrom != nullptr) *restoredFrom = restored.front().from;
  return problem;
}

}  // namespace nl::card
