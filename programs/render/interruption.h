// SIGINT and SIGTERM during a render: the signal is only noted, so that the render can end its
// files at a frame or a chunk of sound (complete and playable, only shorter) instead of leaving
// them cut in the middle of a write.
//
// WatchForInterruption  notes the first SIGINT or SIGTERM from now on; a second one ends the
//                       process at once, as without the watch.
// InterruptingSignal    the signal noted, or 0.
// EndBySignal           ends the process by `signal`, as if it had not been watched (the parent
//                       sees it killed by that signal); buffered output is written first.
#pragma once

namespace nl::render {

void WatchForInterruption();
int InterruptingSignal();
[[noreturn]] void EndBySignal(int signal);

}  // namespace nl::render
