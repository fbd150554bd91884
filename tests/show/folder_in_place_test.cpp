// A folder where the card should hold a file, end to end: for a picture of each kind, a clip and
// the music module, the show does with the folder exactly what it does when the file is missing
// (the same messages, frames, cues and exit code), and the sanitizer build does not abort.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/show/render_run.h"
#include "tests/show/show_trace.h"

namespace {

using nl::test::CardCopy;
using nl::test::ShowTrace;

struct FolderCase {
  const char* name;  // the case's name in the test list
  const char* file;  // as the card names it
};

void PrintTo(const FolderCase& c, std::ostream* out) {
  *out << c.file;
}

// The show of the default card with `file` missing, or a folder in its place.
ShowTrace RenderWithout(const std::string& file, bool folderInPlace, int& exitCode) {
  CardCopy card;
  card.Remove(file);
  if (folderInPlace) std::filesystem::create_directories(card.Dir() / file / "inside");
  nl::test::RenderRun run;
  run.card = card.Dir();
  run.escapeAtMs = {12000};
  nl::test::RenderResult result = nl::test::Render(run);
  exitCode = result.exitCode;
  return nl::test::ReadShow(result.trace);
}

std::vector<std::string> CueFiles(const ShowTrace& show) {
  std::vector<std::string> files;
  for (const nl::test::CuePlay& cue : show.cues) files.push_back(cue.file);
  return files;
}

class FolderInPlace : public testing::TestWithParam<FolderCase> {};

TEST_P(FolderInPlace, IsTreatedAsTheMissingFile) {
  int missingExit = -1, folderExit = -1;
  const ShowTrace missing = RenderWithout(GetParam().file, false, missingExit);
  const ShowTrace folder = RenderWithout(GetParam().file, true, folderExit);
  EXPECT_EQ(folderExit, 0);
  EXPECT_EQ(folderExit, missingExit);
  EXPECT_EQ(folder.exitCode, missing.exitCode);
  EXPECT_EQ(folder.messages, missing.messages);
  EXPECT_EQ(folder.frames.size(), missing.frames.size());
  EXPECT_EQ(CueFiles(folder), CueFiles(missing));
  EXPECT_EQ(folder.musicPlays, missing.musicPlays);
}

INSTANTIATE_TEST_SUITE_P(
    Show, FolderInPlace,
    testing::Values(FolderCase{"JpegBackground", "Artworks/vd-nopalum-fondfrigo.jpg"},
                    FolderCase{"PngFrame", "Artworks/vd-nopalum-3ep-main.png"},
                    FolderCase{"Mp3Clip", "Sfx/02rk-Bonjour.mp3"},
                    FolderCase{"XmModule", "Music/goiter.xm"}),
    [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

}  // namespace
