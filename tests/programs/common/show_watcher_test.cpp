// The show watcher's end of the show and the Escape that follows it: the end is seen on the first
// frame after the closing song (the 18th clip started) has stopped sounding, and the Escape's time,
// one second after that frame, is given once.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "programs/common/show_watcher.h"

namespace nl::programs {
namespace {

constexpr int kClips = 18;              // the closing song is the last
constexpr DWORD kFirstHandle = 0x1000;  // unknown to the library: never sounding

TEST(ShowWatcherTest, TheEscapeIsDueOneSecondAfterTheEndAndGivenOnce) {
  ShowWatcher watcher;
  watcher.FramePresented(0);
  for (int clip = 0; clip < kClips - 1; ++clip) {
    watcher.StreamPlayed(kFirstHandle + clip, true);
    watcher.FramePresented(100 * (clip + 1));
  }
  EXPECT_FALSE(watcher.Ended());
  EXPECT_EQ(watcher.TakeEscapeDueMs(), std::nullopt);

  watcher.StreamPlayed(kFirstHandle + kClips, true);
  EXPECT_EQ(watcher.TakeEscapeDueMs(), std::nullopt);  // no frame since: not seen yet
  watcher.FramePresented(5017);
  watcher.FramePresented(5034);
  EXPECT_TRUE(watcher.Ended());
  EXPECT_EQ(watcher.Beat(), ShowWatcher::kBeats);
  EXPECT_EQ(watcher.TakeEscapeDueMs(), std::optional<std::uint32_t>(6017));
  watcher.FramePresented(5051);
  EXPECT_EQ(watcher.TakeEscapeDueMs(), std::nullopt);
}

}  // namespace
}  // namespace nl::programs
