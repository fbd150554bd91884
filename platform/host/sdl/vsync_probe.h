// Deciding from timed presents whether a renderer's vsync is a real 60 Hz vertical blank.
//
// A renderer may claim vsync and not wait for the display: SDL simulates it with millisecond
// sleeps on a 16 ms grid (62.5 Hz) where the driver has none, some drivers ignore the request,
// and a display may refresh at another rate. Only intervals that sit at 60 Hz, steadily, count.
#pragma once

#include <chrono>
#include <span>

namespace nl::host {

// True when the intervals between consecutive presents look like a real 60 Hz vertical blank:
// their median within 0.3 ms of 1/60 s and none of them more than 2 ms off.
bool LooksLikeRealVsync(std::span<const std::chrono::nanoseconds> intervals);

}  // namespace nl::host
