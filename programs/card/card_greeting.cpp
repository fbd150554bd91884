// The checker's look at the card's greeting: which of its two files the card has, and the texts
// of the greeting file.
#include <system_error>

#include "programs/card/card_check.h"

namespace nl::card {

GreetingReport GreetingOf(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  GreetingReport report;
  std::error_code error;
  report.background = fs::exists(dir / greeting::kGreetingBackground, error);
  const fs::path file = dir / greeting::kGreetingFile;
  report.found = fs::exists(fs::symlink_status(file, error));
  if (!report.found) return report;
  auto contents = greeting::ReadGreetingFile(file, report.unreadable);
  if (!contents) return report;
  report.texts = std::move(contents->texts);
  report.problems = std::move(contents->problems);
  return report;
}

}  // namespace nl::card
