// Runs of the show that several test processes read: each is rendered once per test run by a
// CTest fixture (the show_render_scenario program, one setup test per scenario) into a folder of
// the build tree, and the tests read that folder instead of rendering the show again.
//
// A test that finds no folder reports a render with exit code -1: run it through ctest, or run
// the scenario's setup test first (ctest -R show_render_).
#pragma once

#include <filesystem>
#include <string>

#include "tests/show/render_run.h"

namespace nl::test {

// The default card to its end, the closing song and one pass of the music after it, with the
// sound written to a WAV file.
inline constexpr const char* kWholeShow = "whole_show";

// The default card with one file taken away, Escape at 12 s: one scenario for each of these.
struct DamagedCard {
  const char* missing;  // as the card names it, with '/'
  const char* message;  // what the show must say; null: no message at all
};
inline constexpr DamagedCard kDamagedCards[] = {
    {"Music/goiter.xm", nullptr},
    {"Sfx/02rk-Bonjour.mp3", nullptr},
    {"Sfx/01tl-Bonjour.mp3", "POUET!1"},
    {"Artworks/vd-nopalum-fondfrigo.jpg", "JPEG"},
    {"Artworks/vd-nopalum-3ep-main.png", "Unable to load Artworks\\vd-nopalum-3ep-main.png"},
};
inline constexpr const char* kDamagedCardsSetup = "damaged_cards";  // renders every one
std::string WithoutFileScenario(const std::string& cardFile);

// The default card as the fault tests play it, without a fault: Escape at 12 s, well after the
// first cue has ended, so that every first wait is played in full; and, rendered apart, the
// pictures presented until Escape at 2 s, one PNG file each in ScenarioFrames(kFirstPictures).
inline constexpr int kFirstSecondsEscapeMs = 12000;
inline constexpr int kFirstPicturesEscapeMs = 2000;
inline constexpr const char* kFirstSeconds = "first_seconds";
inline constexpr const char* kFirstPictures = "first_pictures";
inline constexpr const char* kFirstSecondsSetup = "first_seconds";  // renders both

std::filesystem::path ScenarioDir(const std::string& scenario);
std::filesystem::path ScenarioSound(const std::string& scenario);   // its WAV file, if it has one
std::filesystem::path ScenarioFrames(const std::string& scenario);  // its pictures, if it has them
RenderResult ReadScenario(const std::string& scenario);

// Renders into the build tree what the setup tests ask for: kWholeShow, kDamagedCardsSetup or
// kFirstSecondsSetup.
// Returns false (and says why on stderr) when nopalum-render did not run to an exit code.
bool RenderScenarios(const std::string& setup);

}  // namespace nl::test
