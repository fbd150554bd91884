// RenderCaptions: the caption timer's spans as subtitle cues, or its clips burnt into the frames.
#include "programs/render/render_captions.h"

#include <algorithm>
#include <variant>

#include "programs/captions/caption_language.h"
#include "programs/greeting/font_folders.h"

namespace nl::render {

// Turns the show's caption clips into subtitle cues or into pixels. Open settles which: it either
// fills trackTags_ or sets burnt_ with its fonts and painter. Show events then drive two timers:
// timer_ tells Picture which clip to draw, and cueTimer_ collects the spans that TakeCues hands
// out once each.
bool RenderCaptions::Open(const std::filesystem::path& card, const std::string& burn,
                          std::string& problem) {
  captions_ = captions::ReadCardCaptions(card);
  if (burn.empty() || burn == "off") {
    trackTags_ = captions_.Tags();
    return true;
  }
  const std::vector<std::string> tags = captions_.Tags();
  const captions::CaptionChoice choice =
      captions::ChooseCaptionLanguage(burn, nullptr, nullptr, tags);
  burnt_ = captions_.Language(choice.tag);
  if (burnt_ == nullptr) {
    std::string known;
    for (const std::string& tag : tags) known += (known.empty() ? "" : ", ") + tag;
    problem = "--burn-captions: the card has no captions in " + burn +
              (known.empty() ? " (it has none)" : " (it has " + known + ")");
    return false;
  }
  auto fonts = greeting::FontSet::Open(greeting::CardFontFolders());
  if (const greeting::GreetingError* error = std::get_if<greeting::GreetingError>(&fonts)) {
    problem = "--burn-captions: " + error->message;
    return false;
  }
  fonts_.emplace(std::move(std::get<greeting::FontSet>(fonts)));
  // Built from the stored fonts, since the local set has been moved from and ends with this
  // method.
  painter_.emplace(*fonts_);
  return true;
}

void RenderCaptions::StreamPlayed(DWORD handle, bool played) {
  timer_.StreamPlayed(handle, played);
  cueTimer_.StreamPlayed(handle, played);
}

void RenderCaptions::FrameComing() {
  timer_.FrameComing();
}

void RenderCaptions::FramePresented(std::uint32_t ms) {
  timer_.FramePresented(ms);
  // Frames advance the cue timer too, so cues progress even when no sound is being mixed.
  SoundMixed(ms);
}

// The program shows a changed caption while the show waits: the trace logs it then too.
void RenderCaptions::Waiting(std::uint32_t ms) {
  timer_.FrameComing();
  timer_.Waited(ms);
}

void RenderCaptions::SoundMixed(std::uint32_t ms) {
  cueTimer_.FrameComing();
  cueTimer_.FramePresented(ms);
}

const std::uint32_t* RenderCaptions::Picture(const std::uint32_t* pixels, int width, int height,
                                             int& pitchBytes) {
  if (burnt_ == nullptr) return pixels;
  const std::string_view text = burnt_->Of(timer_.CurrentClip());
  if (text.empty()) return pixels;
  picture_.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // Rows are stepped in bytes because the host's pitch may exceed width * 4; the copy is packed
    // without gaps.
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(pixels) +
                                               static_cast<std::ptrdiff_t>(y) * pitchBytes);
    std::copy_n(row, width, picture_.begin() + static_cast<std::ptrdiff_t>(y) * width);
  }
  // Changed only after the loop, which still needs the host's pitch. A width of 640 gives 2560.
  pitchBytes = width * 4;
  captions::DrawCaptionBand(picture_.data(), width, height, pitchBytes, text, *painter_);
  return picture_.data();
}

const std::vector<TrackCue>& RenderCaptions::TakeCues() {
  taken_.clear();
  const std::vector<captions::CaptionCue>& cues = cueTimer_.Cues();
  // cuesTaken_ persists between calls, so no span is handed out twice. A span with text in two of
  // three tracks gives two entries; one without text gives none but still counts as taken.
  for (; cuesTaken_ < cues.size(); ++cuesTaken_) {
    const captions::CaptionCue& cue = cues[cuesTaken_];
    for (std::size_t track = 0; track < trackTags_.size(); ++track) {
      // The tags came from captions_ itself, so the lookup is used without a null check.
      const std::string_view text = captions_.Language(trackTags_[track])->Of(cue.clip);
      if (!text.empty()) taken_.push_back({track, cue.startMs, cue.endMs, text});
    }
  }
  return taken_;
}

void RenderCaptions::Finish(std::uint32_t ms) {
  // Ending the spans does not deliver them: TakeCues must be called once more afterwards to get
  // the last ones.
  timer_.End(ms);
  cueTimer_.End(ms);
}

}  // namespace nl::render
