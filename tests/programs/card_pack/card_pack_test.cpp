// The card packer on small cards and sites written by the test: the files in the order the show
// opens them and the others after, card.json's text, what is left out and what is refused; the
// one-file page with its styles and scripts inline, the site-only scripts left out and the files
// it carries readable again.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "programs/card_pack/card_pack.h"
#include "programs/card_pack/single_page.h"
#include "programs/card_pack/whole_file.h"
#include "tests/programs/card_pack/single_page_reading.h"
#include "tests/support/scratch_folder.h"

namespace nl::test {
namespace {

namespace fs = std::filesystem;

// The paths stay in the pack's own order, unsorted, so comparing them with a list checks the order
// as well as which files are there.
std::vector<std::string> Paths(const cardpack::PackedCard& packed) {
  std::vector<std::string> paths;
  for (const cardpack::PackedFile& file : packed.files) paths.push_back(file.path);
  return paths;
}

TEST(CardPack, PacksTheShowsFilesInItsOrderThenTheOthersSorted) {
  ScratchFolder scratch;
  // PackCard reads real files, so the card is built on disk; each file has different contents, so
  // bytes packed under the wrong path would show.
  const fs::path card = scratch.Dir() / "card";
  // Written in another order than the show's; one name in other letter case, as the show finds it.
  Write(card / "Sfx/happybday.mp3", "song");
  Write(card / "Greeting/greeting.txt", "to = Zoé\n");
  Write(card / "Music/goiter.xm", "music");
  Write(card / "Captions/fr.txt", "captions");
  Write(card / "artworks/VD-NOPALUM-1ERP-01.PNG", "first frame");
  Write(card / "Artworks/vd-nopalum-1erp-fond.jpg", "first background");
  Write(card / "Artworks/bonanniv.jpg", "final picture");
  Write(card / "Sfx/12rk-ouça.mp3", "cedilla");
  // The tools' own: kept copies and hidden files are not the card.
  Write(card / ".replaced/20260101-000000/Artworks/bonanniv.jpg", "the photo taken back");
  // A leading dot is what marks both a folder and a single file as not to be packed; this one lies
  // inside a folder that is packed.
  Write(card / "Artworks/.hidden.png", "hidden");

  const cardpack::PackedCard packed = cardpack::PackCard(card);

  // The path written as artworks/VD-NOPALUM-1ERP-01.PNG is expected back in that spelling: the
  // show's order finds it whatever its letter case, but the pack lists the name on the disk.
  EXPECT_EQ(Paths(packed),
            (std::vector<std::string>{
                "Artworks/vd-nopalum-1erp-fond.jpg", "artworks/VD-NOPALUM-1ERP-01.PNG",
                "Music/goiter.xm", "Sfx/12rk-ouça.mp3", "Sfx/happybday.mp3",
                "Artworks/bonanniv.jpg", "Captions/fr.txt", "Greeting/greeting.txt"}));
  // The data is rebuilt by appending each file as listed, so an offset must equal the bytes before
  // it, with no gap or overlap: the 16 bytes of "first background" put the next file at 16, and
  // the 11 of "first frame" put the music at 27.
  std::string joined;
  for (const cardpack::PackedFile& file : packed.files) {
    EXPECT_EQ(file.offset, joined.size()) << file.path;
    const std::string contents = cardpack::ReadWholeFile(card / file.path);
    EXPECT_EQ(file.size, contents.size()) << file.path;
    joined += contents;
  }
  // Comparing the whole string also catches stray bytes after the last file, which the offsets
  // alone would not show.
  EXPECT_EQ(packed.data, joined);
}

TEST(CardPack, ManifestSaysWhereEachFileLiesOneLineEach) {
  // Built by hand, as the manifest depends only on the sizes and the list: 5 and 7 bytes fill the
  // 12, and the second file starts at 5.
  cardpack::PackedCard packed;
  packed.data = std::string(12, 'x');
  packed.files = {{"Sfx/12rk-ouça.mp3", 0, 5}, {"Greeting/\"odd\"\\name\t.txt", 5, 7}};
  EXPECT_EQ(
      cardpack::CardManifest(packed),
      "{\"size\": 12, \"files\": [\n"
      "  {\"path\": \"Sfx/12rk-ouça.mp3\", \"offset\": 0, \"size\": 5},\n"
      "  {\"path\": \"Greeting/\\\"odd\\\"\\\\name\\u0009.txt\", \"offset\": 5, \"size\": 7}\n"
      "]}\n");
}

TEST(CardPack, WritesBothFilesAndReplacesAnOlderPack) {
  ScratchFolder scratch;
  const fs::path card = scratch.Dir() / "card", out = scratch.Dir() / "out";
  Write(card / "Music/goiter.xm", "music");
  // These 21 bytes are longer than the new pack's 5, so a write that did not cut the old file
  // would leave its tail behind "music".
  Write(out / "card.data", "an older, longer pack");
  cardpack::WritePackedCard(cardpack::PackCard(card), out);
  EXPECT_EQ(cardpack::ReadWholeFile(out / "card.data"), "music");
  EXPECT_EQ(cardpack::ReadWholeFile(out / "card.json"),
            "{\"size\": 5, \"files\": [\n"
            "  {\"path\": \"Music/goiter.xm\", \"offset\": 0, \"size\": 5}\n]}\n");
  // Exactly the two files: a temporary one left beside them would make the count 3.
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 2);
}

TEST(CardPack, RefusesWhatThePageCouldNotCarry) {
  ScratchFolder scratch;
  // In UTF-8 the byte E7 opens a three-byte character, and the "a" after it cannot continue one.
  // The name is split into two literals because a hex escape would otherwise take that "a" as
  // another digit.
  const fs::path notUtf8 = scratch.Dir() / "latin1";
  Write(notUtf8 / "Sfx" /
            "12rk-ou\xe7"
            "a.mp3",
        "clip");
  const fs::path missing = scratch.Dir() / "missing";
  for (const fs::path& card : {notUtf8, missing}) {
    try {
      cardpack::PackCard(card);
      // Reached only when PackCard returns; ADD_FAILURE records the failure without throwing, so
      // the loop still tries the other folder.
      ADD_FAILURE() << card << " was packed";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(card.string()), std::string::npos) << error.what();
    }
  }
}

TEST(CardPack, WriteFailureLeavesNothingAndNamesTheFile) {
  ScratchFolder scratch;
  const fs::path target = scratch.Dir() / "a-folder";
  // With a folder inside it the target is not empty, so it can neither be opened as a file nor be
  // replaced by renaming a file over it.
  fs::create_directories(target / "inside");
  try {
    cardpack::WriteWholeFile(target, "page");
    ADD_FAILURE() << "a folder was written over";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(target.string()), std::string::npos) << error.what();
  }
  EXPECT_TRUE(fs::is_directory(target / "inside"));
  // The target is the one entry allowed in the scratch folder; a temporary file left next to it
  // would make two.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Dir()), fs::directory_iterator()), 1);
}

TEST(SinglePage, InlinesThePageAndCarriesTheFilesItFetches) {
  ScratchFolder scratch;
  const fs::path site = WriteSite(scratch.Dir() / "site");
  cardpack::PackedCard card;
  card.data = "music";
  card.files = {{"Music/goiter.xm", 0, 5}};

  const std::string page = cardpack::SinglePage(site, card);

  // An element that still loaded its script by address would need a second file beside the page.
  EXPECT_EQ(page.find(" src="), std::string::npos) << page;
  EXPECT_EQ(page.find(" href=\"page.css\""), std::string::npos) << page;
  EXPECT_NE(page.find("<style>\nbody { color: black; }\n</style>"), std::string::npos);
  EXPECT_EQ(page.find("fonts/a.ttf"), std::string::npos) << "a site-only script came along";
  // The page's script neither ends its element early nor opens an HTML comment.
  EXPECT_NE(page.find("const ending = '<\\/script>'; // <\\x21-- not"), std::string::npos);
  EXPECT_EQ(Carried(page, "card.data"), "music");
  EXPECT_EQ(Carried(page, "card.json"), cardpack::CardManifest(card));
  // The length 8 is given because the bytes start with a zero, at which a plain literal would end
  // as an empty string; the module must come back with its zeros.
  EXPECT_EQ(Carried(page, "nopalum.wasm"), std::string("\0asm\1\0\0\0", 8));
  EXPECT_EQ(Carried(page, "sound_graph.js"), "(none)") << "a plain script is carried only inline";
  // Everything it carries and the script that answers from it come before the page's scripts.
  const size_t answering = page.find("window.embedded = true;");
  // A text that is not found gives npos, the largest size_t, so it fails as the smaller side of a
  // comparison. Each text stands on that side once, except "const ending", whose presence is
  // checked above.
  EXPECT_LT(page.find("data-file=\"card.data\""), answering);
  EXPECT_LT(answering, page.find("class SoundSchedule {}"));
  EXPECT_LT(page.find("class SoundSchedule {}"), page.find("const ending"));
}

TEST(SinglePage, NamesTheSiteFileItCannotRead) {
  for (const char* missing : {"nopalum.wasm", "page.js", "page.css", "embedded_site.js"}) {
    // A new site for each name, so that just one file is missing at a time and the error can only
    // be about that one.
    ScratchFolder scratch;
    const fs::path site = WriteSite(scratch.Dir() / "site");
    fs::remove(site / missing);
    try {
      cardpack::SinglePage(site, {});
      ADD_FAILURE() << "made without " << missing;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find((site / missing).string()), std::string::npos)
          << error.what();
    }
  }
}

}  // namespace
}  // namespace nl::test
