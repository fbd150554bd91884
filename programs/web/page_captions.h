// The card's captions in the page (captions.js): the module tells the page, just before a frame is
// shown, which clip sounds in it whenever that changes (nlPage.caption(clip), "" for none), and
// also while the show waits without presenting frames (a pause after a clip); it gives the page the
// captions' texts of every language (nl_caption_table, exported to the page).
#pragma once

#include <cstdint>
#include <string_view>

#include "programs/captions/caption_timing.h"
#include "programs/common/show_watcher.h"

namespace nl::web {

class PageCaptions final : public nl::programs::ShowFollower {
 public:
  void StreamPlayed(DWORD handle, bool played) override;
  void FrameComing() override;
  void FramePresented(std::uint32_t ms) override;
  void Waiting(std::uint32_t ms) override;

 private:
  // Tells the page the clip that sounds now when it is not the one it was told last.
  void Tell();

  captions::CaptionTimer timer_;
  std::string_view told_;  // a name of CaptionedClips(), or empty
};

}  // namespace nl::web
