// Runs nopalum-render as its own process, the way a person would, and reads back what it
// reported: the exit code, the trace and the text written to stderr. Also builds copies of the
// default card with one file taken away or replaced, for the tests of damaged cards.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/trace_reader.h"

namespace nl::test {

struct RenderRun {
  std::filesystem::path card;       // empty: the default card
  std::vector<int> escapeAtMs;      // one Escape key press at each virtual time
  std::vector<std::string> faults;  // OP:N:CODE
  std::filesystem::path wav;        // empty: no sound file
  std::filesystem::path frames;     // empty: no pictures
  std::vector<std::string> extraArgs;
};

struct RenderResult {
  int exitCode = -1;  // the process's exit status, or -1 when it did not exit normally
  std::vector<TraceEvent> trace;
  std::string errors;  // stderr
};

RenderResult Render(const RenderRun& run);

// The default card in the source tree.
std::filesystem::path DefaultCard();

// A scratch copy of the default card (links to its files) that a test may change; removed with
// the object.
class CardCopy {
 public:
  CardCopy();
  ~CardCopy();
  CardCopy(const CardCopy&) = delete;
  CardCopy& operator=(const CardCopy&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  // `file` as the card names it, with '/' ("Sfx/01tl-Bonjour.mp3").
  void Remove(const std::string& file);
  void Replace(const std::string& file, const std::string& contents);

 private:
  std::filesystem::path dir_;
};

}  // namespace nl::test
