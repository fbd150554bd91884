// The card's captions in nopalum-render's outputs: one subtitle track per caption language in the
// video, or one language burnt into the pictures (--burn-captions LANG), for the video and the
// PNG frames alike. Without captions in the card, or with "off", nothing changes.
//
// It follows the show (CardPlay::Follow) with two caption timers: one polled at each frame, whose
// clip is burnt into it, and one polled as the sound is mixed too (SoundMixed), whose spans are
// the video's cues: where the show presents no frame for a while (a clip that plays over a still
// picture, a pause after one) the cues still begin and end with their clips. Per frame, in the
// frame sink: Picture() gives the frame to write (the host's own, or a copy with the caption's
// band), and TakeCues() the spans that ended since the last call, each with its text in every
// track's language; Finish(ms) ends the spans still open at the end of the render.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "programs/captions/caption_band.h"
#include "programs/captions/caption_file.h"
#include "programs/captions/caption_timing.h"
#include "programs/common/show_watcher.h"
#include "programs/greeting/font_set.h"

namespace nl::render {

struct TrackCue {
  std::size_t track = 0;
  std::uint32_t startMs = 0, endMs = 0;
  std::string_view text;
};

class RenderCaptions final : public nl::programs::ShowFollower {
 public:
  // The captions of `card`, burnt in language `burn` ("" or "off": tracks instead). Fails, with
  // `problem` set, when the card has no captions in `burn` or its fonts cannot be read.
  bool Open(const std::filesystem::path& card, const std::string& burn, std::string& problem);

  // The language tags of the video's subtitle tracks, in track order (none when burning).
  const std::vector<std::string>& TrackLanguages() const { return trackTags_; }

  void StreamPlayed(DWORD handle, bool played) override;
  void FrameComing() override;
  void FramePresented(std::uint32_t ms) override;
  void Waiting(std::uint32_t ms) override;
  // After each block of sound mixed, at the virtual time mixed up to.
  void SoundMixed(std::uint32_t ms);

  // The picture to write for the frame being presented: `pixels` itself, or the kept copy with
  // the caption burnt in (its pitch is then width * 4).
  const std::uint32_t* Picture(const std::uint32_t* pixels, int width, int height, int& pitchBytes);
  // The track cues of the spans ended since the last call (valid until the next call).
  const std::vector<TrackCue>& TakeCues();
  // Ends the span still open (if any) at `ms`.
  void Finish(std::uint32_t ms);

 private:
  captions::CardCaptions captions_;
  const captions::CaptionLanguage* burnt_ = nullptr;
  std::vector<std::string> trackTags_;
  std::optional<greeting::FontSet> fonts_;
  std::optional<captions::CaptionPainter> painter_;
  captions::CaptionTimer timer_;
  captions::CaptionTimer cueTimer_{captions::CaptionTimer::Traced::kNo};
  std::vector<std::uint32_t> picture_;
  std::size_t cuesTaken_ = 0;
  std::vector<TrackCue> taken_;
};

}  // namespace nl::render
