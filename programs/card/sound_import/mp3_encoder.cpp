// libmp3lame through libavcodec, muxed by libavformat into a growing byte vector; the writer
// seeks back at the end to fill in the info frame, so the vector takes seeks too.
#include "programs/card/sound_import/mp3_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cstring>

#include "programs/card/sound_import/av_session.h"
#include "programs/card/sound_import/av_text.h"

namespace nl::card {
namespace {

// Encodes a whole sound to MP3 in memory. OpenEncoder sets up the codec and muxer and writes the
// header, FillFrame and Send then take the sound through one codec frame at a time, and a null
// frame, the trailer and a flush finish the file, in that order. The muxer's output reaches the
// byte vector through WriteBytes and SeekBytes, which share the position in MemoryFile. That
// object must outlive the session, whose I/O context keeps a pointer to it.
constexpr int kBitsPerChannel = 64000;
// LAME's quality setting (0 best ... 9 fastest): 7, "fast, ok quality" in LAME's own words, takes
// the encoding of a 3-minute song to well under half its time at the library's default, for a
// difference a phone's recording played over the card's music does not show.
constexpr int kLameQuality = 7;
constexpr int kWriteBufferBytes = 16 * 1024;

struct MemoryFile {
  std::vector<std::uint8_t>* bytes;
  std::size_t at = 0;
};

int WriteBytes(void* opaque, std::uint8_t* data, int size) {
  auto* file = static_cast<MemoryFile*>(opaque);
  // Grows only when the write passes the end: 20 bytes at position 10 of a 100-byte file overwrite
  // in place. After a seek beyond the end, resize fills the gap with zeros.
  if (file->bytes->size() < file->at + size) file->bytes->resize(file->at + size);
  std::memcpy(file->bytes->data() + file->at, data, static_cast<std::size_t>(size));
  file->at += static_cast<std::size_t>(size);
  return size;
}

std::int64_t SeekBytes(void* opaque, std::int64_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(opaque);
  const auto size = static_cast<std::int64_t>(file->bytes->size());
  // AVSEEK_FORCE is a flag added to the mode, so it is masked off first. AVSEEK_SIZE asks for the
  // length and must not move the position.
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
      return size;
    case SEEK_SET:
      break;
    case SEEK_CUR:
      offset += static_cast<std::int64_t>(file->at);
      break;
    case SEEK_END:
      offset += size;
      break;
    default:
      return AVERROR(EINVAL);
  }
  if (offset < 0) return AVERROR(EINVAL);
  file->at = static_cast<std::size_t>(offset);
  return offset;
}

std::string OpenEncoder(AvSession& encoding, const SoundForm& form, MemoryFile& file) {
  const AVCodec* lame = avcodec_find_encoder_by_name("libmp3lame");
  if (lame == nullptr) return "this FFmpeg has no MP3 encoder (libmp3lame)";
  encoding.codec = avcodec_alloc_context3(lame);
  const bool allocated =
      encoding.AllocateIo(kWriteBufferBytes, &file, nullptr, WriteBytes, SeekBytes);
  int result = avformat_alloc_output_context2(&encoding.format, nullptr, "mp3", nullptr);
  // Checked together after all three allocations; whatever did succeed is already in the session
  // and is freed with it.
  if (encoding.codec == nullptr || !allocated || result < 0) return "out of memory";
  encoding.AttachIo();
  // The muxer goes back to complete the info frame only if the output says it can seek.
  encoding.io->seekable = AVIO_SEEKABLE_NORMAL;

  AVCodecContext& codec = *encoding.codec;
  codec.sample_fmt = AV_SAMPLE_FMT_FLTP;
  codec.sample_rate = form.rate;
  av_channel_layout_default(&codec.ch_layout, form.channels);
  // 64000 bits per second for mono, 128000 for stereo.
  codec.bit_rate = kBitsPerChannel * form.channels;
  // One tick is one sample frame, so FillFrame can use the position in the sound as pts.
  codec.time_base = {1, form.rate};
  codec.thread_count = 1;
  codec.compression_level = kLameQuality;
  result = avcodec_open2(&codec, lame, nullptr);
  if (result < 0) return "the MP3 encoder does not open (" + AvErrorText(result) + ")";

  AVStream* stream = avformat_new_stream(encoding.format, nullptr);
  if (stream == nullptr) return "out of memory";
  stream->time_base = codec.time_base;
  result = avcodec_parameters_from_context(stream->codecpar, &codec);
  AVDictionary* options = nullptr;
  // No ID3v2 tag in front of the audio, but an info frame, which the trailer completes.
  av_dict_set(&options, "id3v2_version", "0", 0);
  av_dict_set(&options, "write_xing", "1", 0);
  if (result >= 0) result = avformat_write_header(encoding.format, &options);
  // avformat_write_header leaves the options it did not use in the dictionary, so it is freed on
  // success too.
  av_dict_free(&options);
  return result < 0 ? "the MP3 file does not start (" + AvErrorText(result) + ")" : "";
}

// Sends one frame (null: the end) and writes every packet the encoder gives back.
std::string Send(AvSession& encoding, AVFrame* frame) {
  int result = avcodec_send_frame(encoding.codec, frame);
  while (result >= 0) {
    result = avcodec_receive_packet(encoding.codec, encoding.packet);
    // One frame may yield no packet or several. EAGAIN means the encoder wants the next frame, EOF
    // that it is empty after the null one.
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return "";
    if (result < 0) break;
    encoding.packet->stream_index = 0;
    // Writing the header may have changed the stream's time base, so the codec's ticks cannot be
    // passed on as they are.
    av_packet_rescale_ts(encoding.packet, encoding.codec->time_base,
                         encoding.format->streams[0]->time_base);
    result = av_write_frame(encoding.format, encoding.packet);
  }
  return "the MP3 encoder failed (" + AvErrorText(result) + ")";
}

// The next frame_size frames of `sound` (fewer at its end), planar.
std::string FillFrame(AvSession& encoding, const Sound& sound, std::size_t at, int count) {
  AVFrame& frame = *encoding.frame;
  frame.nb_samples = count;
  frame.format = AV_SAMPLE_FMT_FLTP;
  frame.sample_rate = sound.form.rate;
  av_channel_layout_copy(&frame.ch_layout, &encoding.codec->ch_layout);
  frame.pts = static_cast<std::int64_t>(at);
  if (av_frame_get_buffer(&frame, 0) < 0) return "out of memory";
  const int channels = sound.form.channels;
  for (int c = 0; c < channels; ++c) {
    auto* plane = reinterpret_cast<float*>(frame.data[c]);
    // Splits interleaved samples into one plane per channel: in stereo, with at 1152 and i 0,
    // channel 1 reads sample 1152 * 2 + 1 = 2305.
    for (int i = 0; i < count; ++i) plane[i] = sound.samples[(at + i) * channels + c];
  }
  return "";
}

}  // namespace

std::string EncodeMp3(const Sound& sound, std::vector<std::uint8_t>& bytes) {
  QuietAvLog();
  bytes.clear();
  MemoryFile file{&bytes};
  AvSession encoding(AvSession::Direction::kWrite);
  std::string problem = OpenEncoder(encoding, sound.form, file);
  const std::size_t frames = sound.Frames();
  // The encoder sets frame_size when it opens. If opening failed, the codec may be null and the
  // size 0, but the problem text then keeps the loop from running.
  const auto frameSize = static_cast<std::size_t>(encoding.codec ? encoding.codec->frame_size : 0);
  for (std::size_t at = 0; problem.empty() && at < frames; at += frameSize) {
    // 3000 frames at a frame size of 1152 go as 1152, 1152 and 696; only the last frame may be
    // short.
    const int count = static_cast<int>(std::min(frameSize, frames - at));
    problem = FillFrame(encoding, sound, at, count);
    if (problem.empty()) problem = Send(encoding, encoding.frame);
    av_frame_unref(encoding.frame);
  }
  if (problem.empty()) problem = Send(encoding, nullptr);
  if (problem.empty()) {
    const int result = av_write_trailer(encoding.format);
    if (result < 0) problem = "the MP3 file does not end (" + AvErrorText(result) + ")";
  }
  // Moves what is still in the I/O buffer into the vector; freeing the context would drop it.
  if (problem.empty()) avio_flush(encoding.io);
  // A failure leaves an empty vector, so the caller gets no half-written file.
  if (!problem.empty()) bytes.clear();
  return problem;
}

}  // namespace nl::card
