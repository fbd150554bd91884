// nopalum-card: tools for people who make their own card.
//   check DIR [--json]  the real show plays the card, in virtual time, and every file goes
//                       through our loaders and audio library, against what the show expects;
//                       exit 0 when the show plays it to its end (warnings allowed), 1 when it
//                       stops with a message box
//   new DIR             the default card copied into DIR, to start from
// A usage mistake exits with 2.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "programs/card/card_check.h"
#include "programs/card/card_new.h"
#include "programs/card/card_report_format.h"
#include "programs/card/show_play.h"
#include "programs/common/card_location.h"

namespace {

constexpr const char* kUsage =
    "usage: nopalum-card check DIR [--json]\n"
    "       nopalum-card new DIR\n"
    "  check   plays the card in DIR with the real show, without a window or sound and\n"
    "          faster than real time, and tells the message box that stopped it and how long\n"
    "          each beat lasted; then reads every file as the show would and tells what is\n"
    "          missing, what does not decode and what will not look or sound as meant.\n"
    "          Exit code 0: the show plays the card to its end (warnings allowed); 1: it stops\n"
    "          with a message box; 2: the folder cannot be read.\n"
    "  --json  the report as one JSON object instead of a table\n"
    "  new     copies the default card into DIR (a new or empty folder) to start from\n";

int Usage(const char* problem) {
  if (problem != nullptr) std::fprintf(stderr, "nopalum-card: %s\n", problem);
  std::fputs(kUsage, problem != nullptr ? stderr : stdout);
  return problem != nullptr ? 2 : 0;
}

int Check(const std::string& dir, bool json) {
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) {
    return Usage(("not a folder: " + dir).c_str());
  }
  if (::access(dir.c_str(), R_OK | X_OK) != 0) {
    std::fprintf(stderr, "nopalum-card: cannot read the card %s: %s\n", dir.c_str(),
                 std::strerror(errno));
    return 2;
  }
  const nl::card::ShowPlay play = nl::card::PlayShow(dir);
  nl::card::CardReport report;
  try {
    nl::card::CardChecker checker(dir);
    report = checker.All(play);
  } catch (const std::filesystem::filesystem_error& failure) {
    std::fprintf(stderr, "nopalum-card: cannot read the card %s: %s\n", dir.c_str(),
                 failure.code().message().c_str());
    return 2;
  }
  const std::string text = json ? nl::card::ReportAsJson(report) : nl::card::ReportAsTable(report);
  std::fputs(text.c_str(), stdout);
  return report.ExitCode();
}

int New(const std::string& dir) {
  const std::string problem = nl::card::CopyCard(nl::programs::DefaultCard(), dir);
  if (!problem.empty()) {
    std::fprintf(stderr, "nopalum-card: %s\n", problem.c_str());
    return 2;
  }
  std::printf(
      "A new card in %s, a copy of the default one. Replace its pictures and sounds, keeping\n"
      "their names, then: nopalum-card check %s\n",
      dir.c_str(), dir.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> words(argv + 1, argv + argc);
  bool json = false;
  std::vector<std::string> rest;
  for (std::string_view word : words) {
    if (word == "--help" || word == "-h") return Usage(nullptr);
    if (word == "--json") {
      json = true;
    } else if (word.starts_with("-")) {
      return Usage(("unknown option " + std::string(word)).c_str());
    } else {
      rest.emplace_back(word);
    }
  }
  if (rest.size() != 2) return Usage("a command and a folder are needed");
  if (rest[0] == "check") return Check(rest[1], json);
  if (json) return Usage("--json goes with check");
  if (rest[0] == "new") return New(rest[1]);
  return Usage(("unknown command " + rest[0]).c_str());
}
