// The captions of a card as the program shows them: it follows the show (CardPlay::Follow) to
// know which clip sounds in each frame, and lays that clip's caption over the window's scaled
// picture (SdlHost::SetOverlay), in the language chosen at start (caption_language.h), also while
// the show waits without presenting frames (the host shows a changed overlay then). The C key
// switches them off and on while the show plays; the show never sees that key. With captions off
// at start ("--captions off", or none of the system's languages on the card), C shows the card's
// first language.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host/picture_overlay.h"
#include "programs/captions/caption_band.h"
#include "programs/captions/caption_file.h"
#include "programs/captions/caption_timing.h"
#include "programs/common/show_watcher.h"
#include "programs/greeting/font_set.h"

namespace nl::captions {

class ShowCaptions final : public programs::ShowFollower, public host::PictureOverlay {
 public:
  static constexpr std::uint32_t kToggleKey = 'C';

  // The captions of the card in `cardDir`, as `requested` (caption_language.h) and the system's
  // languages choose them; null when the card has none or the fonts cannot be read. `notice`
  // says what a person should know (a requested language the card lacks, unreadable fonts).
  static std::unique_ptr<ShowCaptions> Open(const std::filesystem::path& cardDir,
                                            std::string_view requested, const char* languageEnv,
                                            const char* langEnv, std::string& notice);

  void StreamPlayed(DWORD handle, bool played) override { timer_.StreamPlayed(handle, played); }
  void FrameComing() override;
  void Waiting(std::uint32_t ms) override;
  void FramePresented(std::uint32_t ms) override { timer_.FramePresented(ms); }
  bool TakesKey(const host::InputEvent& event) override;

  std::uint64_t Serial() const override { return serial_; }
  host::OverlayPicture Over(int scaledWidth, int scaledHeight) override;

  const std::string& Language() const { return language_->tag; }
  bool On() const { return on_; }
  // The caption shown with the coming frame, or "".
  std::string_view Text() const { return text_; }

 private:
  ShowCaptions(greeting::FontSet fonts, CardCaptions captions, const std::string& tag, bool on);

  greeting::FontSet fonts_;
  CaptionPainter painter_;
  CardCaptions captions_;
  const CaptionLanguage* language_;
  bool on_;
  CaptionTimer timer_;
  std::string_view text_;  // in captions_, or ""
  std::uint64_t serial_ = 1;
};

}  // namespace nl::captions
