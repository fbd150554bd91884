// A folder where the card should hold a file, end to end: for a picture of each kind, a clip and
// the music module, the show does with the folder exactly what it does when the file is missing
// (the same messages, audio calls and their error codes, frames, cues and exit code), and the
// sanitizer build does not abort.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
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

// A folder of enough entries that ext4 indexes it: the end of such a folder is reported at
// 2^63 - 1, the size that a reader trusting it would try to allocate.
void MakeLargeFolder(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (int i = 0; i < 200; ++i) {
    std::ofstream(folder /
                  ("entry-" + std::to_string(i) + "-of-a-folder-large-enough-to-be-indexed"));
  }
}

// The show of the default card with `file` missing, or a folder in its place.
nl::test::RenderResult RenderWithout(const std::string& file, bool folderInPlace) {
  CardCopy card;
  card.Remove(file);
  if (folderInPlace) MakeLargeFolder(card.Dir() / file);
  nl::test::RenderRun run;
  run.card = card.Dir();
  run.escapeAtMs = {12000};
  return nl::test::Render(run);
}

// Every audio call with its result and error code, in order.
std::vector<std::map<std::string, std::string>> AudioCalls(const nl::test::RenderResult& result) {
  std::vector<std::map<std::string, std::string>> calls;
  for (const nl::test::TraceEvent& event : nl::test::EventsNamed(result.trace, "audio")) {
    calls.push_back(event.fields);
  }
  return calls;
}

std::vector<std::string> CueFiles(const ShowTrace& show) {
  std::vector<std::string> files;
  for (const nl::test::CuePlay& cue : show.cues) files.push_back(cue.file);
  return files;
}

class FolderInPlace : public testing::TestWithParam<FolderCase> {};

TEST_P(FolderInPlace, IsTreatedAsTheMissingFile) {
  const nl::test::RenderResult missingRun = RenderWithout(GetParam().file, false);
  const nl::test::RenderResult folderRun = RenderWithout(GetParam().file, true);
  EXPECT_EQ(folderRun.exitCode, 0) << folderRun.errors;
  EXPECT_EQ(folderRun.exitCode, missingRun.exitCode);
  EXPECT_EQ(folderRun.errors, missingRun.errors);
  EXPECT_EQ(AudioCalls(folderRun), AudioCalls(missingRun));
  const ShowTrace missing = nl::test::ReadShow(missingRun.trace);
  const ShowTrace folder = nl::test::ReadShow(folderRun.trace);
  EXPECT_EQ(folder.exitCode, missing.exitCode);
  EXPECT_EQ(folder.messages, missing.messages);
  EXPECT_EQ(folder.frames.size(), missing.frames.size());
  EXPECT_EQ(CueFiles(folder), CueFiles(missing));
}

INSTANTIATE_TEST_SUITE_P(
    Show, FolderInPlace,
    testing::Values(FolderCase{"JpegBackground", "Artworks/vd-nopalum-fondfrigo.jpg"},
                    FolderCase{"PngFrame", "Artworks/vd-nopalum-3ep-main.png"},
                    FolderCase{"Mp3Clip", "Sfx/02rk-Bonjour.mp3"},
                    FolderCase{"XmModule", "Music/goiter.xm"}),
    [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

}  // namespace
