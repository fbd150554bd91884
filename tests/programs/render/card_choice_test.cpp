// nopalum-render chooses its card by nopalum's rule: a folder named that holds no card is a usage
// mistake (the usage text, exit code 2) before anything is written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/show/render_run.h"
#include "tests/support/case_name.h"

namespace nl::test {
namespace {

namespace fs = std::filesystem;

struct FolderCase {
  const char* name;
  std::vector<const char*> inside;  // folders made in it; none made at all when `missing`
  bool missing = false;
};

void PrintTo(const FolderCase& c, std::ostream* out) {
  *out << c.name;
}

class NotACard : public testing::TestWithParam<FolderCase> {};

TEST_P(NotACard, IsAUsageMistakeBeforeAnythingIsWritten) {
  std::string pattern = (fs::temp_directory_path() / "nl-not-a-card-XXXXXX").string();
  const fs::path scratch = ::mkdtemp(pattern.data());
  const fs::path folder = scratch / "folder", video = scratch / "card.mp4";
  if (!GetParam().missing) fs::create_directories(folder);
  for (const char* inside : GetParam().inside) fs::create_directories(folder / inside);
  RenderRun run;
  run.card = folder;
  run.extraArgs = {"--video", video.string()};
  RenderResult result = Render(run);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.errors.find("nopalum-render: " + folder.string() +
                               " holds no card (no Artworks, Sfx and Music folders)\n"
                               "usage: nopalum-render"),
            std::string::npos)
      << result.errors;
  EXPECT_TRUE(result.trace.empty());
  EXPECT_FALSE(fs::exists(video));
  fs::remove_all(scratch);
}

INSTANTIATE_TEST_SUITE_P(Render, NotACard,
                         testing::Values(FolderCase{"Empty", {}},
                                         FolderCase{"NoMusicFolder", {"Artworks", "Sfx"}},
                                         FolderCase{"Missing", {}, true}),
                         CaseName{});

}  // namespace
}  // namespace nl::test
