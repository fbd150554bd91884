// The card played by the real show, as the card checker sees it: the show runs in a child
// process on the headless host, in virtual time (no window, no sound device), in the card's
// folder, and reports the message boxes it showed and the length of each beat it played.
//
// Contract: PlayShow forks once and waits for the child; call it before the process starts any
// thread or installs a host. Times are in ms of the show's virtual time. A beat's length runs
// from its start to the start of the next beat (the last beat: to the end of its clip); a clip
// beat starts when it plays its clip, any other beat when the one before it ends. Beats after a
// message box are not reached.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace nl::card {

struct ShowBox {
  std::string caption, text;
  std::string file;  // the file whose opening had failed just before (UTF-8), or ""
};

struct PlayedBeat {
  int number = 0;
  bool reached = false;
  double ms = 0;
};

struct ShowPlay {
  std::vector<ShowBox> boxes;
  std::vector<PlayedBeat> beats;  // one per beat of the card's description
  bool ended = false;             // the last beat's clip played to its end, without a box
  std::string problem;            // why the show could not be played or followed, or ""

  // The show played to its end without a box.
  bool PlaysThrough() const { return ended && boxes.empty() && problem.empty(); }
};

// The longest the show is followed, in virtual time, before it counts as never ending.
inline constexpr double kShowLimitMs = 30 * 60 * 1000;

ShowPlay PlayShow(const std::filesystem::path& card);

}  // namespace nl::card
