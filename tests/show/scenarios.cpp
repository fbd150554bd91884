// Where the scenarios live in the build tree, and how each is rendered.
#include "tests/show/scenarios.h"

#include <cstdio>

#include "tests/show/card_timing.h"
#include "tests/support/card_files.h"
#include "tests/support/case_name.h"

namespace nl::test {
namespace fs = std::filesystem;

namespace {
// Maps scenario names to folders under NL_SCENARIO_DIR and renders the show into them.
// RenderScenarios chooses the runs for a setup name and gives each to RenderInFreshDir; tests in
// other processes later fetch the results with ReadScenario. Both sides get the folder from
// ScenarioDir, so the name alone links them.
constexpr int kDamagedCardEscapeMs = 12000;
}  // namespace

std::string WithoutFileScenario(const std::string& cardFile) {
  return "without_" + CaseIdentifier(cardFile);
}

fs::path ScenarioDir(const std::string& scenario) {
  return fs::path(NL_SCENARIO_DIR) / scenario;
}

fs::path ScenarioSound(const std::string& scenario) {
  return ScenarioDir(scenario) / "sound.wav";
}

fs::path ScenarioFrames(const std::string& scenario) {
  return ScenarioDir(scenario) / "frames";
}

RenderResult ReadScenario(const std::string& scenario) {
  return ReadRender(ScenarioDir(scenario));
}

namespace {

// A fresh folder for `scenario`, rendered from `run`.
bool RenderInFreshDir(const std::string& scenario, RenderRun run) {
  const fs::path dir = ScenarioDir(scenario);
  // Clears an earlier run's output, so that a stale trace or picture can't pass for this one's.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const RenderResult result = RenderInto(run, dir);
  std::printf("%s: exit code %d, %zu trace lines\n", scenario.c_str(), result.exitCode,
              result.trace.size());
  if (result.exitCode == -1)
    std::fprintf(stderr, "%s: %s\n", scenario.c_str(), result.errors.c_str());
  return result.exitCode != -1;
}

}  // namespace

bool RenderScenarios(const std::string& setup) {
  if (setup == kWholeShow) {
    RenderRun run;
    run.escapeAtMs = {static_cast<int>(WholeShowMs(CardDir()))};
    run.wav = ScenarioSound(kWholeShow);
    return RenderInFreshDir(kWholeShow, run);
  }
  if (setup == kFirstSecondsSetup) {
    RenderRun run;
    run.escapeAtMs = {kFirstSecondsEscapeMs};
    RenderRun pictures;
    pictures.escapeAtMs = {kFirstPicturesEscapeMs};
    pictures.frames = ScenarioFrames(kFirstPictures);
    // The second render is skipped when the first did not reach an exit code.
    return RenderInFreshDir(kFirstSeconds, run) && RenderInFreshDir(kFirstPictures, pictures);
  }
  if (setup != kDamagedCardsSetup) {
    std::fprintf(stderr, "no scenario %s\n", setup.c_str());
    return false;
  }
  bool rendered = true;
  for (const DamagedCard& damaged : kDamagedCards) {
    // Lives until the end of the iteration, so the links exist for as long as the renderer reads
    // them.
    CardCopy card;
    card.Remove(damaged.missing);
    RenderRun run;
    run.card = card.Dir();
    run.escapeAtMs = {kDamagedCardEscapeMs};
    // The render stands left of && so that it still runs after an earlier card failed; one failure
    // keeps the result false.
    rendered = RenderInFreshDir(WithoutFileScenario(damaged.missing), run) && rendered;
  }
  return rendered;
}

}  // namespace nl::test
