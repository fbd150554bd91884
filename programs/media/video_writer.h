// A video file of the show: pictures at 60 frames a second and the mixed sound, encoded with
// FFmpeg's libraries. The container follows the file's extension: .mp4 (H.264 in yuv420p and
// AAC at 44100 Hz, the index at the front so that it plays while downloading) or .webm (VP9 and
// Opus, which carries 48000 Hz: the sound is resampled).
//
// Contract:
// - Time is the show's: picture k (from 0) covers samples [735 k, 735 (k + 1)) of the sound.
//   AddPicture(k, ...) shows a picture from video frame k on; frames skipped since the previous
//   picture repeat it (black before the first). AddSound appends the mix, 44100 Hz stereo.
// - Finish ends the video at the end of the sound or of the last picture, whichever is later, and
//   writes the index. Until Finish has succeeded the file is not complete: a writer destroyed
//   before (or after a failure) removes the file.
// - Every failure makes the call return false with Problem() naming the file and what failed
//   (an encoder missing from the installed libavcodec by its name); after one, the writer only
//   waits to be destroyed. NOPALUM_HIDE_ENCODER=NAME in the environment makes encoder NAME
//   missing, for the tests.
// - Subtitles: one track per language tag given to Open, in that order (mov_text in MP4, WebVTT in
//   WebM), with the tag's ISO 639-2 code as its language. AddCue(track, startMs, endMs, text)
//   shows the text from startMs to endMs of the show's time (ms = samples / 44.1); it may come
//   once the cue has ended, up to a minute after its start. Cues of one track follow each other:
//   one that begins before the previous one ended begins at that end instead.
// - scale 1, 2 or 3: each pixel becomes a scale x scale block.
// - For the program's thread; pixels are XRGB8888, valid for the call only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nl::media {

enum class VideoContainer { Mp4, WebM };

// The container of a file name by its extension (in any case); nullopt for any other.
std::optional<VideoContainer> VideoContainerOf(const std::string& path);

class VideoWriter {
 public:
  static constexpr int kSamplesPerFrame = 735;

  // Opens the file and the encoders; null, with `problem` set, when it cannot.
  static std::unique_ptr<VideoWriter> Open(const std::string& path, int width, int height,
                                           int scale, std::string& problem,
                                           const std::vector<std::string>& subtitleLanguages = {});
  ~VideoWriter();
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  bool AddPicture(std::uint64_t frameIndex, const std::uint32_t* pixels, int pitchBytes);
  bool AddSound(const float* interleaved, std::uint32_t frames);
  bool AddCue(std::size_t track, std::uint32_t startMs, std::uint32_t endMs, std::string_view text);
  bool Finish();
  const std::string& Problem() const;

  struct State;

 private:
  explicit VideoWriter(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace nl::media
