// The one way every program plays a card: choose it, check it, enter it, run the show on a host
// while watching it and, for the programs that play by themselves, end it as a person would.
//
// ChooseCard  (card_location.h) the card to play: the folder named, else the working folder when
//             it holds a card, else the installed card; a usage mistake otherwise.
// CardPlay    follows the show on `host` with a ShowWatcher from its construction on, and with a
//             ShowFollower once Follow has named one (before Play). With
//             ShowEnd::AfterTheClosingSong it presses Escape one second after the show has ended
//             (the key comes through the host's input, after the host's own).
// Play        enters `card` (the show opens its files relative to it) and runs the process on the
//             host; never returns, except with 2 when the card cannot be entered, the reason on
//             stderr after "<program>: ".
//
// One CardPlay per process; it must live until the process ends.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/host/host.h"
#include "programs/common/card_location.h"
#include "programs/common/show_watcher.h"

namespace nl::programs {

enum class ShowEnd { ByThePerson, AfterTheClosingSong };

class CardPlay {
 public:
  CardPlay(host::Host& host, ShowEnd end);
  ~CardPlay();
  CardPlay(const CardPlay&) = delete;
  CardPlay& operator=(const CardPlay&) = delete;

  const ShowWatcher& Watcher() const { return watcher_; }
  void Follow(ShowFollower& follower);
  int Play(const std::filesystem::path& card, const char* program);

 private:
  class WatchingHost;

  ShowWatcher watcher_;
  std::unique_ptr<WatchingHost> watching_;
};

}  // namespace nl::programs
