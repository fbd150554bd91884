// nopalum-card html as a card maker runs it, with a small site of the test's own as its page: the
// default card and a greeted card packed into one file, and the mistakes and failed writes that
// leave nothing behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "programs/card_pack/card_pack.h"
#include "programs/card_pack/whole_file.h"
#include "tests/programs/card_pack/single_page_reading.h"
#include "tests/support/case_name.h"
#include "tests/support/scratch_folder.h"

namespace nl::test {
namespace {

// The exit code stays -1 when the program could not be started or was ended by a signal, so it
// matches none of the codes the tests expect.
struct CardRun {
  int exitCode = -1;
  std::string out, errors;
};

// nopalum-card run with `args`, its output and errors kept in files of `scratch`.
CardRun RunCard(const std::vector<std::string>& args, const fs::path& scratch) {
  const fs::path out = scratch / "stdout.txt", errors = scratch / "stderr.txt";
  posix_spawn_file_actions_t outputs;
  posix_spawn_file_actions_init(&outputs);
  // O_TRUNC empties what an earlier run left: a test that runs the program twice in one scratch
  // folder reads only the latest run's output.
  posix_spawn_file_actions_addopen(&outputs, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&outputs, STDERR_FILENO, errors.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv = {const_cast<char*>(NL_CARD_PROGRAM)};
  // The pointers lead into the strings of `args`, which must live until the program is started;
  // the list ends with a null pointer, as posix_spawn requires.
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  CardRun run;
  pid_t child = 0;
  int status = 0;
  // The order matters: there is a child to wait for only after a successful spawn, and `status`
  // means something only once waitpid has returned that child. The program gets the test's own
  // environment.
  if (::posix_spawn(&child, NL_CARD_PROGRAM, &outputs, nullptr, argv.data(), environ) == 0 &&
      ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    run.exitCode = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&outputs);
  // Read only after the wait, when the program has finished writing.
  run.out = cardpack::ReadWholeFile(out);
  run.errors = cardpack::ReadWholeFile(errors);
  return run;
}

class HtmlCommand : public ::testing::Test {
 protected:
  // WriteSite needs the scratch folder, which exists by now because members are built in the order
  // they are declared, not in the order of this list.
  HtmlCommand() : site_(WriteSite(scratch_.Dir() / "site")) {
    // Each test works on its own copy, since commands such as greet change the card they are
    // given.
    fs::copy(fs::path(NL_SOURCE_DIR) / "card", card_, fs::copy_options::recursive);
  }

  // The card's file `name` as the one-file page at `page` carries it in its card.data.
  static std::string CarriedCardFile(const fs::path& page, const std::string& name) {
    const std::string html = cardpack::ReadWholeFile(page);
    const std::string data = Carried(html, "card.data");
    // The name goes into the pattern as it is, so a dot in it matches any character. The two
    // groups catch the numbers: an entry with offset 5 and size 7 gives the 7 bytes of card.data
    // from byte 5.
    const std::regex entry("\"path\": \"" + name + "\", \"offset\": (\\d+), \"size\": (\\d+)");
    std::smatch found;
    // Kept in a variable because the matches point into this text and are read after the search.
    const std::string manifest = Carried(html, "card.json");
    if (!std::regex_search(manifest, found, entry)) return "(not listed)";
    return data.substr(std::stoull(found[1]), std::stoull(found[2]));
  }

  // Must stay the first member: site_ and card_ are both made from its folder.
  ScratchFolder scratch_;
  fs::path site_, card_ = scratch_.Dir() / "card";
};

TEST_F(HtmlCommand, PacksTheDefaultCardWithThePage) {
  const fs::path page = scratch_.Dir() / "card.html";
  const CardRun run =
      RunCard({"html", card_.string(), page.string(), "--page", site_.string()}, scratch_.Dir());
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(run.out.find(page.string()), std::string::npos) << run.out;
  const std::string html = cardpack::ReadWholeFile(page);
  // The expected bytes come from packing the same folder within the test, so this checks that the
  // command carries the pack unchanged; what a pack holds is tested apart.
  EXPECT_EQ(Carried(html, "card.data"), cardpack::PackCard(card_).data);
  EXPECT_EQ(Carried(html, "nopalum.wasm"), cardpack::ReadWholeFile(site_ / "nopalum.wasm"));
}

TEST_F(HtmlCommand, AGreetedCardKeepsItsGreeting) {
  const CardRun greeted = RunCard({"greet", card_.string(), "--to", "Zoé", "--from", "Bo",
                                   "--message", "Joyeux anniversaire !"},
                                  scratch_.Dir());
  ASSERT_EQ(greeted.exitCode, 0) << greeted.errors;
  const std::string picture = cardpack::ReadWholeFile(card_ / "Artworks/bonanniv.jpg");
  // Shows that greet really replaced the picture; otherwise the comparison below would also pass
  // with the default one.
  ASSERT_NE(picture,
            cardpack::ReadWholeFile(fs::path(NL_SOURCE_DIR) / "card/Artworks/bonanniv.jpg"));

  const fs::path page = scratch_.Dir() / "greeted.html";
  const CardRun run =
      RunCard({"html", card_.string(), page.string(), "--page", site_.string()}, scratch_.Dir());
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(CarriedCardFile(page, "Artworks/bonanniv.jpg"), picture);
  EXPECT_EQ(CarriedCardFile(page, "Greeting/greeting.txt"),
            cardpack::ReadWholeFile(card_ / "Greeting/greeting.txt"));
  // The kept copy of the picture it replaced stays at home.
  EXPECT_TRUE(fs::is_directory(card_ / ".replaced"));
  EXPECT_EQ(cardpack::ReadWholeFile(page).find(".replaced"), std::string::npos);
}

struct Mistake {
  const char* name;
  std::vector<std::string> args;  // {card}, {site}, {scratch} stand for the test's folders
  int exitCode;
  const char* says;  // part of stderr
};

// GoogleTest finds this function by its name and prints the case's name with it, instead of the
// struct's bytes.
void PrintTo(const Mistake& mistake, std::ostream* out) {
  *out << mistake.name;
}

// Exit code 2 goes with arguments that cannot be used, such as an unknown option or a folder that
// holds no card; 1 goes with a file that could not be read or written. The last case gives the
// card itself as the page's folder, where there is no index.html.
const Mistake kMistakes[] = {
    {"no file", {"html", "{card}"}, 2, "html needs a card folder and a file"},
    {"not a card", {"html", "{scratch}/site", "{scratch}/out/card.html"}, 2, "holds no card"},
    {"missing folder",
     {"html", "{scratch}/nowhere", "{scratch}/out/card.html"},
     2,
     "{scratch}/nowhere holds no card"},
    {"unknown option",
     {"html", "{card}", "{scratch}/out/card.html", "--inline"},
     2,
     "unknown option --inline"},
    {"output folder missing",
     {"html", "{card}", "{scratch}/none/card.html", "--page", "{site}"},
     1,
     "{scratch}/none/card.html: cannot write it"},
    {"output is a folder",
     {"html", "{card}", "{scratch}/out", "--page", "{site}"},
     1,
     "{scratch}/out: cannot write it"},
    {"output under a file",
     {"html", "{card}", "{site}/page.js/card.html", "--page", "{site}"},
     1,
     "{site}/page.js/card.html: cannot write it"},
    {"page without module",
     {"html", "{card}", "{scratch}/out/card.html", "--page", "{card}"},
     1,
     "{card}/index.html: cannot read it"},
};

// Takes only the parameter interface, because HtmlCommand already is a testing::Test and
// TestWithParam would bring in a second one.
class HtmlMistake : public HtmlCommand, public ::testing::WithParamInterface<Mistake> {
 protected:
  std::string Filled(std::string text) const {
    for (const auto& [word, path] : {std::pair{"{card}", card_}, std::pair{"{site}", site_},
                                     std::pair{"{scratch}", scratch_.Dir()}}) {
      // Replaces until the word is gone, so a folder's path must not contain the word it stands
      // for, or the loop would not end. "{site}/page.js/card.html" becomes the site's path
      // followed by /page.js/card.html.
      for (size_t at; (at = text.find(word)) != std::string::npos;) {
        text.replace(at, std::string(word).size(), path.string());
      }
    }
    return text;
  }
};

TEST_P(HtmlMistake, WritesNothingAndSaysWhy) {
  // Made for every case, so that where the output goes into it the failure is not for want of a
  // folder; one case uses the folder itself as the output.
  fs::create_directories(scratch_.Dir() / "out");
  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args) args.push_back(Filled(arg));
  const CardRun run = RunCard(args, scratch_.Dir());
  EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.errors;
  // The expected message is filled in too, as several of them name a path in the test's folders.
  EXPECT_NE(run.errors.find(Filled(GetParam().says)), std::string::npos) << run.errors;
  EXPECT_TRUE(fs::is_empty(scratch_.Dir() / "out"));
  // The whole scratch folder is searched, because some cases aim their output outside "out", for
  // example below the site's page.js.
  for (const auto& entry : fs::recursive_directory_iterator(scratch_.Dir())) {
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Html, HtmlMistake, ::testing::ValuesIn(kMistakes), CaseName{});

}  // namespace
}  // namespace nl::test
