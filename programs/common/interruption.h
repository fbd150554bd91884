// SIGINT and SIGTERM during a long write: the signal is only noted, so that the program can end
// its files at a point of its choosing (a render completes them as a shorter export, a card
// command removes its temporary files) instead of leaving them cut in the middle of a write.
//
// WatchForInterruption  notes the first SIGINT or SIGTERM from now on; a second one ends the
//                       process at once, as without the watch.
// InterruptingSignal    the signal noted, or 0.
// EndBySignal           ends the process by `signal`, as if it had not been watched (the parent
//                       sees it killed by that signal); buffered output is written first.
#pragma once

namespace nl::programs {

void WatchForInterruption();
int InterruptingSignal();
[[noreturn]] void EndBySignal(int signal);

}  // namespace nl::programs
