// Runs nopalum-render as its own process, the way a person would, and reads back what it
// reported: the exit code, the trace and the text written to stderr, kept in a folder when asked.
// Also builds copies of the default card with one file taken away or replaced, for the tests of
// damaged cards.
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

// Runs the show and reads back what it reported; nothing is left on disk.
RenderResult Render(const RenderRun& run);
// Runs the show with its trace, stderr and exit code kept in `dir` (trace.jsonl, stderr.txt,
// exit_code), where ReadRender finds them again.
RenderResult RenderInto(const RenderRun& run, const std::filesystem::path& dir);
// What a RenderInto left in `dir`; exit code -1 when nothing was left there.
RenderResult ReadRender(const std::filesystem::path& dir);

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
