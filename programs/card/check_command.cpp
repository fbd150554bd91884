// nopalum-card check: the card played by the real show, then its files read one by one.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "programs/card/card_check.h"
#include "programs/card/card_commands.h"
#include "programs/card/card_report_format.h"
#include "programs/card/show_play.h"

namespace nl::card {

// Plays the card in the show first, then has CardChecker read its files and join both results in
// one report, printed as a table or as JSON. A folder that cannot be used ends with 2 and a
// message on stderr; otherwise the report decides the exit code.
int CheckCommand(CommandWords words) {
  constexpr std::string_view kFlags[] = {"--json"};
  const SplitWords split = SplitCommandWords(words, kFlags, {});
  if (!split.mistake.empty()) return UsageMistake(split.mistake);
  if (split.operands.size() != 1) return UsageMistake("check needs one card folder");
  const std::string& dir = split.operands[0];
  const bool json = split.options.contains("--json");

  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) return UsageMistake("not a folder: " + dir);
  // Listing a folder needs the read right and reaching its files needs the execute right. Testing
  // both here gives a clear message before the show is started.
  if (::access(dir.c_str(), R_OK | X_OK) != 0) {
    std::fprintf(stderr, "nopalum-card: cannot read the card %s: %s\n", dir.c_str(),
                 std::strerror(errno));
    return 2;
  }
  const ShowPlay play = PlayShow(dir);
  CardReport report;
  try {
    CardChecker checker(dir);
    report = checker.All(play);
  } catch (const std::filesystem::filesystem_error& failure) {
    std::fprintf(stderr, "nopalum-card: cannot read the card %s: %s\n", dir.c_str(),
                 failure.code().message().c_str());
    return 2;
  }
  const std::string text = json ? ReportAsJson(report) : ReportAsTable(report);
  // Printed in one piece, so stdout holds a complete report or none.
  std::fputs(text.c_str(), stdout);
  return report.ExitCode();
}

}  // namespace nl::card
