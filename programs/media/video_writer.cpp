// VideoWriter through libavformat, libavcodec, libswscale and libswresample: one encoder per
// stream, pictures converted to yuv420p (and enlarged by point sampling), the sound resampled to
// the audio encoder's rate and format and cut into its frame size through a FIFO.
#include "programs/media/video_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/pixels/frame_memory.h"
#include "programs/media/subtitle_format.h"

namespace nl::media {
namespace {

constexpr int kFrameRate = 60;
// The rate of the sound given to AddSound. 44100 / 60 is the 735 of kSamplesPerFrame, so these
// three numbers must change together.
constexpr int kMixRate = 44100;
constexpr AVRational kMilliseconds{1, 1000};
// A cue is known once its clip has ended: the interleaving of the streams waits that long for it.
constexpr std::int64_t kLongestCueDelay = 60 * static_cast<std::int64_t>(AV_TIME_BASE);

// The names are resolved at run time, by FindEncoder and by the muxer lookup in OpenFile.
// audioRate is the resampler's output rate: 44100 leaves the mix's rate as it is, 48000 turns 735
// samples into 800.
struct EncoderChoice {
  const char* format;  // libavformat's muxer
  const char* video;   // libavcodec's encoder names
  const char* audio;
  int audioRate;
};

EncoderChoice ChoiceFor(VideoContainer container) {
  if (container == VideoContainer::Mp4) return {"mp4", "libx264", "aac", 44100};
  return {"webm", "libvpx-vp9", "libopus", 48000};
}

// The encoder of that name in the installed libavcodec. NOPALUM_HIDE_ENCODER=NAME in the
// environment hides one encoder, as a libavcodec built without it would: the tests' way to that
// failure.
const AVCodec* FindEncoder(const char* name) {
  const char* hidden = std::getenv("NOPALUM_HIDE_ENCODER");
  if (hidden != nullptr && std::strcmp(hidden, name) == 0) return nullptr;
  return avcodec_find_encoder_by_name(name);
}

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Settings chosen for speed on a small machine, with pictures that keep their sharp edges.
// H.264: the card's pictures are flat drawings that stand still two frames in three, so the
// costlier analysis of the veryfast preset buys little: no deblocking (it only softens the
// drawings' edges), the simplest motion search, no B-frames and no weighted prediction take a
// quarter off the export's processor time for a file 6 % larger at the same quality.
void SetVideoOptions(AVCodecContext* codec, VideoContainer container) {
  // These are options private to the encoder, read when it is opened: set after avcodec_open2 they
  // would come too late.
  if (container == VideoContainer::Mp4) {
    av_opt_set(codec->priv_data, "preset", "veryfast", 0);
    av_opt_set(codec->priv_data, "crf", "18", 0);
    av_opt_set(codec->priv_data, "x264-params", "no-deblock=1:me=dia:subme=0:bframes=0:weightp=0",
               0);
  } else {
    av_opt_set(codec->priv_data, "deadline", "realtime", 0);
    av_opt_set_int(codec->priv_data, "cpu-used", 8, 0);
    av_opt_set_int(codec->priv_data, "row-mt", 1, 0);
    av_opt_set_int(codec->priv_data, "tile-columns", 1, 0);
    av_opt_set_int(codec->priv_data, "crf", 20, 0);
    // With crf set, a bit rate of 0 selects libvpx's constant quality mode; a positive one would
    // limit the rate as well.
    codec->bit_rate = 0;
  }
}

}  // namespace

std::optional<VideoContainer> VideoContainerOf(const std::string& path) {
  // The extension includes its dot and only the last one counts: "a.b.MP4" gives ".mp4". A file
  // named just ".mp4" has no extension and yields nullopt.
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".mp4") return VideoContainer::Mp4;
  if (extension == ".webm") return VideoContainer::WebM;
  return std::nullopt;
}

// Owns everything the libraries allocate. The pointers start null and the destructor accepts any
// subset of them, so the Open functions simply return false half way and leave the releasing to
// it.
struct VideoWriter::State {
  std::string path;
  std::string problem;
  int width = 0, height = 0, scale = 1;
  AVFormatContext* format = nullptr;
  AVCodecContext* videoCodec = nullptr;
  AVCodecContext* audioCodec = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  std::vector<AVStream*> subtitleStreams;
  std::vector<std::int64_t> subtitleEndsMs;  // where each track's latest cue ends
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  AVAudioFifo* fifo = nullptr;
  AVFrame* picture = nullptr;  // the picture of the next video frame
  AVFrame* sound = nullptr;    // one audio encoder frame
  AVPacket* packet = nullptr;
  pixels::FrameMemory lastEncoded;       // a repeated picture is not converted again
  std::vector<std::uint8_t*> resampled;  // one plane (or one interleaved buffer) per channel
  // In samples per channel; the buffers only grow.
  int resampledCapacity = 0;
  // Also the timestamp of the next picture, in units of 1/60 s. The content of `picture` has not
  // been encoded for this frame yet.
  std::uint64_t nextFrame = 0;    // video frames encoded
  std::uint64_t soundFrames = 0;  // mix frames received
  std::int64_t audioPts = 0;      // in the audio encoder's samples
  bool opened = false;            // the file exists
  bool complete = false;
  bool failed = false;

  ~State();
  bool Fail(std::string what);
  bool Check(int code, const char* what);
  bool OpenFile(VideoContainer container, const std::vector<std::string>& subtitleLanguages);
  bool OpenVideo(const AVCodec* encoder, VideoContainer container);
  bool OpenAudio(const AVCodec* encoder, int rate);
  bool OpenSubtitles(const std::vector<std::string>& languages, VideoContainer container);
  bool Drain(AVCodecContext* codec, AVStream* stream);
  bool Send(AVCodecContext* codec, AVStream* stream, AVFrame* frame);
  bool EncodePictureUntil(std::uint64_t frame);
  bool Resample(const float* interleaved, int frames);
  bool EncodeSound(bool last);
};

// The file is closed before it is removed, since some systems refuse to delete an open file. The
// streams are not freed here: they belong to `format` and go with it.
VideoWriter::State::~State() {
  if (format != nullptr && format->pb != nullptr) avio_closep(&format->pb);
  if (opened && !complete) {
    // The overload with an error code does not throw when the removal fails, as a destructor
    // requires.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  avcodec_free_context(&videoCodec);
  avcodec_free_context(&audioCodec);
  avformat_free_context(format);
  sws_freeContext(scaler);
  swr_free(&resampler);
  if (fifo != nullptr) av_audio_fifo_free(fifo);
  av_frame_free(&picture);
  av_frame_free(&sound);
  av_packet_free(&packet);
  // av_samples_alloc puts the planes into one block, so freeing the first pointer frees them all.
  if (!resampled.empty()) av_freep(&resampled[0]);
}

// Keeps the first failure's text, as later ones are usually its consequences. The constant false
// lets callers write "return Fail(...)".
bool VideoWriter::State::Fail(std::string what) {
  if (!failed) problem = path + ": " + std::move(what);
  failed = true;
  return false;
}

// The libraries report errors as negative codes; zero and positive results, such as the sample
// count of swr_convert, pass.
bool VideoWriter::State::Check(int code, const char* what) {
  if (code >= 0) return true;
  return Fail(std::string(what) + ": " + ErrorText(code));
}

// Needs `format` to exist. The encoder's settings come before avcodec_open2 and the copy of its
// parameters after it, because opening fills in the codec's header data that the muxer needs.
bool VideoWriter::State::OpenVideo(const AVCodec* encoder, VideoContainer container) {
  videoCodec = avcodec_alloc_context3(encoder);
  videoStream = avformat_new_stream(format, nullptr);
  picture = av_frame_alloc();
  if (videoCodec == nullptr || videoStream == nullptr || picture == nullptr) {
    return Fail("out of memory");
  }
  videoCodec->width = width * scale;
  videoCodec->height = height * scale;
  videoCodec->pix_fmt = AV_PIX_FMT_YUV420P;
  videoCodec->time_base = AVRational{1, kFrameRate};
  videoCodec->framerate = AVRational{kFrameRate, 1};
  // The tags describe what swscale produces by default: BT.601 coefficients in the limited range,
  // with black at 16 and white at 235. Tags that disagreed with the conversion would make players
  // show shifted colours.
  videoCodec->color_range = AVCOL_RANGE_MPEG;
  videoCodec->colorspace = AVCOL_SPC_BT470BG;
  videoCodec->color_primaries = AVCOL_PRI_BT470BG;
  videoCodec->color_trc = AVCOL_TRC_SMPTE170M;
  // Zero lets the encoder choose its number of threads.
  videoCodec->thread_count = 0;
  // Such containers, MP4 among them, store the codec's headers once in the file header instead of
  // in the stream. The flag has to be set before the encoder is opened.
  if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
    videoCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  SetVideoOptions(videoCodec, container);
  if (!Check(avcodec_open2(videoCodec, encoder, nullptr), "cannot open the video encoder")) {
    return false;
  }
  if (!Check(avcodec_parameters_from_context(videoStream->codecpar, videoCodec), "video stream")) {
    return false;
  }
  // Only a wish: avformat_write_header may replace it with a time base of the muxer's own, which
  // is why Drain rescales the timestamps.
  videoStream->time_base = videoCodec->time_base;
  videoStream->avg_frame_rate = videoCodec->framerate;
  videoStream->r_frame_rate = videoCodec->framerate;

  // av_frame_get_buffer works out the planes from these three fields, so they come first.
  picture->format = videoCodec->pix_fmt;
  picture->width = videoCodec->width;
  picture->height = videoCodec->height;
  if (!Check(av_frame_get_buffer(picture, 0), "out of memory")) return false;
  for (int plane = 0; plane < 3; ++plane) {  // black
    // Chroma has half the rows, rounded up: 225 rows of luma go with 113 of chroma. The fill
    // covers whole lines, padding included; 16 and 128 are black and neutral in the limited range.
    int rows = plane == 0 ? picture->height : (picture->height + 1) / 2;
    std::fill_n(picture->data[plane], static_cast<std::size_t>(picture->linesize[plane]) * rows,
                plane == 0 ? 16 : 128);
  }
  // XRGB8888 words lie in little-endian memory as B, G, R, unused, which is BGR0. Point sampling
  // repeats pixels instead of blending them, so that enlarged edges stay sharp.
  scaler =
      sws_getContext(width, height, AV_PIX_FMT_BGR0, picture->width, picture->height,
                     AV_PIX_FMT_YUV420P, SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  return scaler != nullptr || Fail("cannot convert the pictures to yuv420p");
}

// Builds the chain that sound takes: resampler, FIFO, `sound`, encoder. All of them share the
// sample format chosen here, so a change of format must reach each one.
bool VideoWriter::State::OpenAudio(const AVCodec* encoder, int rate) {
  audioCodec = avcodec_alloc_context3(encoder);
  audioStream = avformat_new_stream(format, nullptr);
  sound = av_frame_alloc();
  if (audioCodec == nullptr || audioStream == nullptr || sound == nullptr) {
    return Fail("out of memory");
  }
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  AVSampleFormat sampleFormat = AV_SAMPLE_FMT_FLTP;
  // Prefers float, interleaved or planar, because the mix is float already. A list of S16, FLT
  // gives FLT; a list without float gives its first entry; no list at all leaves planar float.
  if (encoder->sample_fmts != nullptr) {
    sampleFormat = encoder->sample_fmts[0];
    for (const AVSampleFormat* f = encoder->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f) {
      if (*f == AV_SAMPLE_FMT_FLT || *f == AV_SAMPLE_FMT_FLTP) sampleFormat = *f;
    }
  }
  audioCodec->sample_fmt = sampleFormat;
  audioCodec->sample_rate = rate;
  if (!Check(av_channel_layout_copy(&audioCodec->ch_layout, &stereo), "out of memory")) {
    return false;
  }
  audioCodec->bit_rate = 160000;
  if (std::strcmp(encoder->name, "aac") == 0) {
    av_opt_set(audioCodec->priv_data, "aac_coder", "fast", 0);  // the default costs a third more
  }
  // Timestamps count samples, so audioPts can advance by the number of samples sent.
  audioCodec->time_base = AVRational{1, rate};
  if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
    audioCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  if (!Check(avcodec_open2(audioCodec, encoder, nullptr), "cannot open the audio encoder")) {
    return false;
  }
  if (!Check(avcodec_parameters_from_context(audioStream->codecpar, audioCodec), "audio stream")) {
    return false;
  }
  audioStream->time_base = audioCodec->time_base;

  // Output settings come first in this call, then the input: interleaved stereo float at the mix's
  // rate.
  if (!Check(swr_alloc_set_opts2(&resampler, &stereo, sampleFormat, rate, &stereo,
                                 AV_SAMPLE_FMT_FLT, kMixRate, 0, nullptr),
             "cannot resample the sound") ||
      !Check(swr_init(resampler), "cannot resample the sound")) {
    return false;
  }
  // 4096 samples is only the starting size; av_audio_fifo_write enlarges the FIFO when needed.
  fifo = av_audio_fifo_alloc(sampleFormat, 2, 4096);
  if (fifo == nullptr) return Fail("out of memory");
  sound->format = sampleFormat;
  sound->sample_rate = rate;
  // The encoder's frame size is known only once it is open. Zero means that it takes frames of any
  // length, and then 1024 is used.
  sound->nb_samples = audioCodec->frame_size > 0 ? audioCodec->frame_size : 1024;
  if (!Check(av_channel_layout_copy(&sound->ch_layout, &stereo), "out of memory")) return false;
  return Check(av_frame_get_buffer(sound, 0), "out of memory");
}

// Subtitles pass through no encoder: AddCue makes the packets itself, so the stream parameters are
// filled in by hand. The streams must exist before the header is written.
bool VideoWriter::State::OpenSubtitles(const std::vector<std::string>& languages,
                                       VideoContainer container) {
  const bool mp4 = container == VideoContainer::Mp4;
  for (const std::string& language : languages) {
    AVStream* stream = avformat_new_stream(format, nullptr);
    if (stream == nullptr) return Fail("out of memory");
    stream->codecpar->codec_type = AVMEDIA_TYPE_SUBTITLE;
    stream->codecpar->codec_id = mp4 ? AV_CODEC_ID_MOV_TEXT : AV_CODEC_ID_WEBVTT;
    stream->time_base = kMilliseconds;
    if (mp4) {
      const std::vector<std::uint8_t> description = MovTextSampleDescription();
      // libavformat frees this block with the stream, so it must come from the av_malloc family.
      // The zeroed padding is what the libraries require after extradata, and extradata_size
      // leaves it out.
      stream->codecpar->extradata =
          static_cast<std::uint8_t*>(av_mallocz(description.size() + AV_INPUT_BUFFER_PADDING_SIZE));
      if (stream->codecpar->extradata == nullptr) return Fail("out of memory");
      std::copy(description.begin(), description.end(), stream->codecpar->extradata);
      stream->codecpar->extradata_size = static_cast<int>(description.size());
    }
    const std::string code =
        Iso639Code(language, mp4 ? Iso639Form::Terminology : Iso639Form::Bibliographic);
    if (av_dict_set(&stream->metadata, "language", code.c_str(), 0) < 0) {
      return Fail("out of memory");
    }
    // Both vectors are indexed by track number and grow together, in the order of the languages.
    subtitleStreams.push_back(stream);
    subtitleEndsMs.push_back(0);
  }
  // A subtitle track is silent for long stretches, and libavformat's default patience of 10
  // seconds would let the other streams be written past a cue that is still to come.
  if (!languages.empty()) format->max_interleave_delta = kLongestCueDelay;
  return true;
}

// The order matters: the encoders are looked up and opened before avio_open, so a failure there
// leaves an existing file of that name untouched. The streams must all be in place before
// avformat_write_header.
bool VideoWriter::State::OpenFile(VideoContainer container,
                                  const std::vector<std::string>& subtitleLanguages) {
  EncoderChoice choice = ChoiceFor(container);
  const AVCodec* videoEncoder = FindEncoder(choice.video);
  if (videoEncoder == nullptr) {
    return Fail(std::string("the installed libavcodec has no ") + choice.video + " encoder");
  }
  const AVCodec* audioEncoder = FindEncoder(choice.audio);
  if (audioEncoder == nullptr) {
    return Fail(std::string("the installed libavcodec has no ") + choice.audio + " encoder");
  }
  if (!Check(avformat_alloc_output_context2(&format, nullptr, choice.format, path.c_str()),
             "cannot make the container")) {
    return false;
  }
  packet = av_packet_alloc();
  if (packet == nullptr) return Fail("out of memory");
  if (!OpenVideo(videoEncoder, container) || !OpenAudio(audioEncoder, choice.audioRate) ||
      !OpenSubtitles(subtitleLanguages, container)) {
    return false;
  }
  if (!Check(avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE), "cannot open for writing")) {
    return false;
  }
  // From here on the destructor removes the file unless Finish completes it.
  opened = true;
  AVDictionary* options = nullptr;
  // The index is moved to the front when the trailer is written, which rewrites the file's data
  // and adds to the time Finish takes.
  if (container == VideoContainer::Mp4) av_dict_set(&options, "movflags", "+faststart", 0);
  int result = avformat_write_header(format, &options);
  // avformat_write_header leaves the options it did not use in the dictionary, so it is freed
  // whether the call succeeded or not.
  av_dict_free(&options);
  return Check(result, "cannot write");
}

// Writes out all packets the encoder has ready. EAGAIN means that it wants more input and EOF that
// it has been flushed; both are the normal end of the loop.
bool VideoWriter::State::Drain(AVCodecContext* codec, AVStream* stream) {
  for (;;) {
    int result = avcodec_receive_packet(codec, packet);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (!Check(result, "cannot encode")) return false;
    // One frame in the encoder's 1/60 s units, so this has to happen before the rescaling.
    if (codec == videoCodec && packet->duration == 0) packet->duration = 1;
    // With a stream time base of 1/1000, for example, frame 3 goes from 3 to 50.
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    // Takes over the packet's data and leaves the packet blank, even on failure, so the shared
    // `packet` can be used again without being released.
    result = av_interleaved_write_frame(format, packet);
    // Output is buffered: a full disk may show only in the error field while the call itself
    // succeeds.
    if (result >= 0 && format->pb->error < 0) result = format->pb->error;
    if (!Check(result, "cannot write")) return false;
  }
}

// A null frame flushes the encoder, after which it takes no more input. Draining after each frame
// keeps the encoder ready to accept the next one.
bool VideoWriter::State::Send(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
  if (!Check(avcodec_send_frame(codec, frame), "cannot encode")) return false;
  return Drain(codec, stream);
}

// Encodes the current picture for the frames before `frame`, not for `frame` itself: with
// nextFrame 3 and frame 6 it sends 3, 4 and 5. When nextFrame is already there it does nothing.
bool VideoWriter::State::EncodePictureUntil(std::uint64_t frame) {
  for (; nextFrame < frame; ++nextFrame) {
    picture->pts = static_cast<std::int64_t>(nextFrame);
    if (!Send(videoCodec, videoStream, picture)) return false;
  }
  return true;
}

// Converts the mix and appends it to the FIFO. A null input with 0 frames draws out the samples
// the resampler still holds back.
bool VideoWriter::State::Resample(const float* interleaved, int frames) {
  // An upper bound that includes samples held from earlier calls; the real number is what
  // swr_convert returns.
  int capacity = swr_get_out_samples(resampler, frames);
  if (capacity > resampledCapacity) {
    if (!resampled.empty()) av_freep(&resampled[0]);
    resampled.assign(2, nullptr);
    // A planar format uses both pointers, an interleaved one only the first.
    if (av_samples_alloc(resampled.data(), nullptr, 2, capacity, audioCodec->sample_fmt, 0) < 0) {
      resampled.clear();
      resampledCapacity = 0;
      return Fail("out of memory");
    }
    resampledCapacity = capacity;
  }
  const auto* input = reinterpret_cast<const std::uint8_t*>(interleaved);
  int converted = swr_convert(resampler, resampled.data(), capacity,
                              interleaved != nullptr ? &input : nullptr, frames);
  if (!Check(converted, "cannot resample the sound")) return false;
  if (av_audio_fifo_write(fifo, reinterpret_cast<void**>(resampled.data()), converted) <
      converted) {
    return Fail("out of memory");
  }
  return true;
}

// Encodes whole frames and leaves the rest in the FIFO: at 1024 samples a frame, two calls of 735
// give one frame and leave 446. With `last` set, the remainder goes out as one shorter frame.
bool VideoWriter::State::EncodeSound(bool last) {
  const int frameSize = sound->nb_samples;
  while (av_audio_fifo_size(fifo) >= frameSize || (last && av_audio_fifo_size(fifo) > 0)) {
    int samples = std::min(frameSize, av_audio_fifo_size(fifo));
    // The encoder may still refer to the samples of the previous frame. This must run while
    // nb_samples holds the full size, since a new buffer is allocated for that many samples.
    if (!Check(av_frame_make_writable(sound), "out of memory")) return false;
    sound->nb_samples = samples;
    av_audio_fifo_read(fifo, reinterpret_cast<void**>(sound->data), samples);
    sound->pts = audioPts;
    audioPts += samples;
    bool sent = Send(audioCodec, audioStream, sound);
    // Restored even when sending failed, because the next call reads its frame size from here.
    sound->nb_samples = frameSize;
    if (!sent) return false;
  }
  return true;
}

std::unique_ptr<VideoWriter> VideoWriter::Open(const std::string& path, int width, int height,
                                               int scale, std::string& problem,
                                               const std::vector<std::string>& subtitleLanguages) {
  av_log_set_level(AV_LOG_ERROR);  // the libraries' notes are not the user's business
  auto state = std::make_unique<State>();
  state->path = path;
  state->width = width;
  state->height = height;
  state->scale = scale;
  std::optional<VideoContainer> container = VideoContainerOf(path);
  if (!container) {
    problem = path + ": not a video file name (.mp4 or .webm)";
    return nullptr;
  }
  if (!state->OpenFile(*container, subtitleLanguages)) {
    // Copied out before the return destroys the state that holds it.
    problem = state->problem;
    return nullptr;
  }
  // The constructor is private, out of reach of std::make_unique.
  return std::unique_ptr<VideoWriter>(new VideoWriter(std::move(state)));
}

VideoWriter::VideoWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}

// Defined here because State must be a complete type where the unique_ptr deletes it; State's
// destructor does the cleaning up.
VideoWriter::~VideoWriter() = default;

const std::string& VideoWriter::Problem() const {
  return state_->problem;
}

// The new picture is only stored: how long it lasts is known when the next one comes or at Finish.
// After AddPicture(0, A) and AddPicture(5, B), frames 0 to 4 show A and B is waiting.
bool VideoWriter::AddPicture(std::uint64_t frameIndex, const std::uint32_t* pixels,
                             int pitchBytes) {
  State& s = *state_;
  if (s.failed) return false;
  if (frameIndex < s.nextFrame) frameIndex = s.nextFrame;  // two pictures at one blank: the later
  // The waiting picture must be encoded before its buffer is overwritten below.
  if (!s.EncodePictureUntil(frameIndex)) return false;
  if (!s.lastEncoded.KeepIfChanged(pixels, s.width, s.height, pitchBytes)) return true;
  // The encoder may still hold references to this buffer for frames it has been sent; writing into
  // it directly would change those.
  if (!s.Check(av_frame_make_writable(s.picture), "out of memory")) return false;
  const auto* source = reinterpret_cast<const std::uint8_t*>(pixels);
  sws_scale(s.scaler, &source, &pitchBytes, 0, s.height, s.picture->data, s.picture->linesize);
  return true;
}

bool VideoWriter::AddSound(const float* interleaved, std::uint32_t frames) {
  State& s = *state_;
  if (s.failed) return false;
  // Counted at the mix's rate, before resampling, because Finish derives the video's length from
  // it.
  s.soundFrames += frames;
  return s.Resample(interleaved, static_cast<int>(frames)) && s.EncodeSound(false);
}

bool VideoWriter::AddCue(std::size_t track, std::uint32_t startMs, std::uint32_t endMs,
                         std::string_view text) {
  State& s = *state_;
  if (s.failed) return false;
  if (track >= s.subtitleStreams.size())
    return s.Fail("no subtitle track " + std::to_string(track));
  // After a cue from 1000 to 3000, one from 2500 to 4000 starts at 3000, while one from 2000 to
  // 2800 has nothing left to show and is dropped without an error.
  const std::int64_t start = std::max<std::int64_t>(startMs, s.subtitleEndsMs[track]);
  if (endMs <= start) return true;
  s.subtitleEndsMs[track] = endMs;
  AVStream* stream = s.subtitleStreams[track];
  std::vector<std::uint8_t> sample;
  if (stream->codecpar->codec_id == AV_CODEC_ID_MOV_TEXT) {
    sample = MovTextSample(text);
  } else {
    sample.assign(text.begin(), text.end());
  }
  // `packet` is blank here, since Drain and this function both hand its data to the muxer. The
  // call allocates the data and resets the other fields, so they are set after it.
  if (!s.Check(av_new_packet(s.packet, static_cast<int>(sample.size())), "out of memory")) {
    return false;
  }
  std::copy(sample.begin(), sample.end(), s.packet->data);
  s.packet->pts = s.packet->dts = start;
  s.packet->duration = endMs - start;
  // A cue can be shown without any earlier packet.
  s.packet->flags |= AV_PKT_FLAG_KEY;
  s.packet->stream_index = stream->index;
  // The muxer may have changed the stream's time base when it wrote the header.
  av_packet_rescale_ts(s.packet, kMilliseconds, stream->time_base);
  int result = av_interleaved_write_frame(s.format, s.packet);
  if (result >= 0 && s.format->pb->error < 0) result = s.format->pb->error;
  return s.Check(result, "cannot write");
}

// Flushes video, then sound, then writes the trailer; no packet may follow the trailer.
bool VideoWriter::Finish() {
  State& s = *state_;
  if (s.failed) return false;
  // The waiting picture needs one frame more than have been encoded, and a started frame of sound
  // counts as whole: with nextFrame 1, 1000 samples give max(2, 1734 / 735 = 2) = 2 frames. With
  // no input at all, one black frame results.
  std::uint64_t frames =
      std::max(s.nextFrame + 1, (s.soundFrames + kSamplesPerFrame - 1) / kSamplesPerFrame);
  if (!s.EncodePictureUntil(frames) || !s.Send(s.videoCodec, s.videoStream, nullptr)) {
    return false;
  }
  // The sound is emptied in the order it flows: the resampler's tail into the FIFO, the FIFO into
  // a last short frame, then the encoder's own delay.
  if (!s.Resample(nullptr, 0) || !s.EncodeSound(true) ||
      !s.Send(s.audioCodec, s.audioStream, nullptr)) {
    return false;
  }
  if (!s.Check(av_write_trailer(s.format), "cannot write")) return false;
  if (s.format->pb->error < 0) return s.Check(s.format->pb->error, "cannot write");
  // Closing writes out what is still buffered, so it can fail too. It also clears the pointer,
  // which keeps the destructor from closing again.
  if (!s.Check(avio_closep(&s.format->pb), "cannot write")) return false;
  // Set last: a failure in any step above leaves it false, and the destructor removes the file.
  s.complete = true;
  return true;
}

}  // namespace nl::media
