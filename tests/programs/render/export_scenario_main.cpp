// Renders one export scenario of the default card into exports/<scenario>/ (the fixture setup of
// the video tests): "mp4" (video, frames, sound and trace of one run), "webm" (of the card with the
// tests' captions, data/Captions), "burned" (the frames of its first 11 s with its French captions
// burnt in) and "missing_song" (an MP4 of the card without its closing song). Exits 0 when
// nopalum-render ran to an exit code.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/show/render_run.h"

namespace fs = std::filesystem;

// The card's captions become the tests' own.
void UseTestCaptions(const nl::test::CardCopy& card) {
  fs::remove_all(card.Dir() / "Captions");
  fs::copy(fs::path(NL_TEST_DATA_DIR) / "Captions", card.Dir() / "Captions");
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: render_export_scenario mp4|webm|burned|missing_song\n");
    return 2;
  }
  const std::string scenario = argv[1];
  const fs::path dir = fs::path(NL_EXPORT_DIR) / scenario;
  fs::remove_all(dir);
  fs::create_directories(dir);
  nl::test::RenderRun run;
  nl::test::CardCopy card;
  if (scenario == "mp4") {
    run.frames = dir / "frames";
    run.wav = dir / "card.wav";
    run.extraArgs = {"--video", (dir / "card.mp4").string()};
  } else if (scenario == "webm") {
    UseTestCaptions(card);
    run.card = card.Dir();
    run.extraArgs = {"--video", (dir / "card.webm").string()};
  } else if (scenario == "burned") {
    UseTestCaptions(card);
    run.card = card.Dir();
    run.frames = dir / "frames";
    run.escapeAtMs = {11000};
    run.extraArgs = {"--burn-captions", "fr"};
  } else if (scenario == "missing_song") {
    card.Remove("Sfx/happybday.mp3");
    run.card = card.Dir();
    run.extraArgs = {"--video", (dir / "card.mp4").string()};
  } else {
    std::fprintf(stderr, "unknown scenario %s\n", scenario.c_str());
    return 2;
  }
  nl::test::RenderResult result = nl::test::RenderInto(run, dir);
  std::printf("%s: exit code %d, %zu trace lines\n", scenario.c_str(), result.exitCode,
              result.trace.size());
  return result.exitCode >= 0 ? 0 : 1;
}
