// nopalum-card picture: any pictures become the card files a name stands for, all of them or
// none, the replaced ones kept; then the checker's findings for them.
#include <cstdio>
#include <filesystem>
#include <string>

#include "programs/card/card_commands.h"
#include "programs/card/card_file_names.h"
#include "programs/card/card_file_replacement.h"
#include "programs/card/changed_files_check.h"
#include "programs/card/picture_import.h"
#include "programs/common/interruption.h"

namespace nl::card {
namespace {

// "RRGGBB" as 0xRRGGBB; false for anything else.
bool ReadColour(const std::string& text, std::uint32_t& colour) {
  // Six hex digits exactly, so stoul below can neither throw nor overflow: "FF8000" gives
  // 0xFF8000. On failure `colour` keeps its value.
  if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    return false;
  }
  colour = static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
  return true;
}

// Says what stopped the command; a signal noted meanwhile ends the process by it.
int Failed(const std::string& problem) {
  // Call it just while the card is unchanged, as the message says so. A noted signal takes the
  // place of `problem`, which may be no more than its consequence.
  const int signal = programs::InterruptingSignal();
  std::fprintf(stderr, "nopalum-card: %s; the card is as it was\n",
               signal != 0 ? "interrupted" : problem.c_str());
  if (signal != 0) programs::EndBySignal(signal);
  return 1;
}

// The imported files put in place all together; where the replaced ones are kept, in `kept`.
std::string Replace(const std::filesystem::path& card, const PictureImport& import,
                    std::vector<std::filesystem::path>& kept) {
  // Each file is staged before the one Commit, so a file that cannot be staged ends the call with
  // none of them moved into place.
  CardFileReplacement replacement(card);
  for (const ImportedFile& file : import.files) {
    const std::string problem = replacement.Stage(file.file.InFolder().string(), file.bytes);
    if (!problem.empty()) return problem;
  }
  if (std::string problem = replacement.Commit(); !problem.empty()) return problem;
  for (const CardFileReplacement::Placed& placed : replacement.PlacedFiles()) {
    // Empty paths are pushed too. Report pairs kept[i] with import.files[i], so there must be one
    // entry for each file, in the order they were staged.
    kept.push_back(placed.kept);
  }
  return "";
}

void Report(const std::filesystem::path& card, const PictureImport& import,
            const std::vector<std::filesystem::path>& kept) {
  for (const std::string& note : import.notes) std::printf("note: %s\n", note.c_str());
  for (std::size_t i = 0; i < import.files.size(); ++i) {
    const ImportedFile& file = import.files[i];
    const std::string keeping = kept[i].empty()
                                    ? ""
                                    : "; the one it replaces is kept in " +
                                          std::filesystem::relative(kept[i], card).string();
    std::printf("%s: %d x %d, from %s%s\n", file.file.InFolder().c_str(), file.width, file.height,
                file.from.c_str(), keeping.c_str());
  }
  // The checker gets the changed files in one call, after they are in place, so its findings
  // describe the card as it now stands.
  std::vector<CardFile> changed;
  for (const ImportedFile& file : import.files) changed.push_back(file.file);
  std::fputs(CheckedChangedFiles(card, changed).c_str(), stdout);
}

}  // namespace

// Arguments are checked in full before pictures are read. ImportPictures then hands back finished
// bytes, and Replace is the step that puts them into the card.
int PictureCommand(CommandWords words) {
  constexpr std::string_view kValues[] = {"--fit", "--bars"};
  const SplitWords split = SplitCommandWords(words, {}, kValues);
  if (!split.mistake.empty()) return UsageMistake(split.mistake);
  if (split.operands.size() < 3) {
    return UsageMistake("picture needs a card folder, a card file's name and a picture");
  }
  const std::string& dir = split.operands[0];
  const std::string& name = split.operands[1];
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) return UsageMistake("not a folder: " + dir);

  PictureRequest request;
  // A name may stand for several card files. Those that are no pictures are passed over, and a
  // name left with no target is a usage mistake.
  for (const CardFile& file : CardFilesNamed(name)) {
    if (file.IsPicture()) request.targets.push_back(file);
  }
  if (request.targets.empty()) {
    return UsageMistake("no picture of the card is named " + name +
                        " (the README's table of pictures lists their names)");
  }
  const auto fit = split.options.find("--fit");
  const auto bars = split.options.find("--bars");
  // The first target answers for the whole name, so a name must not mix backgrounds with other
  // pictures.
  const bool background = request.targets.front().kind == FileKind::Background;
  if (!background && (fit != split.options.end() || bars != split.options.end())) {
    return UsageMistake("--fit and --bars are for a background; " + name + " is not one");
  }
  if (fit != split.options.end() && fit->second != "fill" && fit->second != "whole") {
    return UsageMistake("--fit is fill or whole, not " + fit->second);
  }
  // The check also stores the colour in request.bars. Without --bars, ReadColour is not called and
  // the request's own default stays.
  if (bars != split.options.end() && !ReadColour(bars->second, request.bars)) {
    return UsageMistake("--bars takes a colour RRGGBB, such as 000000 for black, not " +
                        bars->second);
  }
  request.fit = fit != split.options.end() && fit->second == "whole" ? Fit::Whole : Fit::Fill;
  // Operands from the third on are the pictures, kept in the order they were typed.
  request.pictures.assign(split.operands.begin() + 2, split.operands.end());

  programs::WatchForInterruption();
  const PictureImport import = ImportPictures(dir, request);
  if (!import.problem.empty()) return Failed(import.problem);
  std::vector<std::filesystem::path> kept;
  if (const std::string problem = Replace(dir, import, kept); !problem.empty()) {
    return Failed(problem);
  }
  Report(dir, import, kept);
  // By now the replacement has succeeded, so the report is printed in full before a noted signal
  // ends the process.
  if (const int signal = programs::InterruptingSignal(); signal != 0) programs::EndBySignal(signal);
  return 0;
}

}  // namespace nl::card
