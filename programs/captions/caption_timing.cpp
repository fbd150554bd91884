// CaptionTimer: the clip of each frame from the streams the audio library plays.
#include "programs/captions/caption_timing.h"

#include "platform/diag/trace.h"
#include "programs/captions/caption_file.h"

namespace nl::captions {

namespace {

void Trace(std::string_view op, std::string_view clip, std::uint32_t ms) {
  if (diag::TraceOn()) diag::TraceLine("caption").Str("op", op).Str("clip", clip).Int("ms", ms);
}

}  // namespace

void CaptionTimer::StreamPlayed(DWORD handle, bool /*played*/) {
  if (clipsStarted_ >= static_cast<int>(CaptionedClips().size())) return;
  clip_ = clipsStarted_++;
  handle_ = handle;
}

bool CaptionTimer::FrameComing() {
  if (clip_ != kNone && !nl::audio::ChannelSounding(handle_)) clip_ = kNone;
  return clip_ != logged_;
}

void CaptionTimer::FramePresented(std::uint32_t ms) {
  // The library has mixed up to this frame's time: a clip that ended by then ends its span here,
  // although its caption was decided, and drawn, before.
  if (clip_ != kNone && !nl::audio::ChannelSounding(handle_)) clip_ = kNone;
  if (clip_ == logged_) return;
  const auto& clips = CaptionedClips();
  if (logged_ != kNone) {
    cues_.push_back({openedMs_, ms, clips[static_cast<std::size_t>(logged_)]});
    if (traced_) Trace("hide", cues_.back().clip, ms);
  }
  logged_ = clip_;
  openedMs_ = ms;
  if (logged_ != kNone && traced_) Trace("show", clips[static_cast<std::size_t>(logged_)], ms);
}

void CaptionTimer::End(std::uint32_t ms) {
  clip_ = kNone;
  FramePresented(ms);
}

std::string_view CaptionTimer::CurrentClip() const {
  return clip_ == kNone ? std::string_view() : CaptionedClips()[static_cast<std::size_t>(clip_)];
}

}  // namespace nl::captions
