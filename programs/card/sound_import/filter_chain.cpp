// A libavfilter graph: abuffer, the chain, aformat to the wanted form, abuffersink.
#include "programs/card/sound_import/filter_chain.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cstring>

#include "programs/card/sound_import/av_text.h"

namespace nl::card {
namespace {

// Feeds sound block by block through a libavfilter graph and collects what comes out as
// interleaved floats. Open must succeed before the first Push, and each Push is followed by a
// Drain so that output does not pile up in the sink. FilterSound runs that whole cycle for a sound
// held in memory, with a final null Push and Drain for the samples the filters still hold. The
// first problem text ends the run, and samples appended until then stay in the output.
constexpr int kFramesPerPush = 4096;

std::string LayoutName(const AVChannelLayout& layout) {
  AVChannelLayout known{};
  // A layout that gives only a channel count has no name to pass on, so the usual one for that
  // count stands in: 2 channels become "stereo".
  if (layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    av_channel_layout_default(&known, layout.nb_channels);
  } else {
    av_channel_layout_copy(&known, &layout);
  }
  char name[128] = {};
  av_channel_layout_describe(&known, name, sizeof name);
  av_channel_layout_uninit(&known);
  return name;
}

}  // namespace

FilterChain::~FilterChain() {
  av_frame_free(&pulled_);
  avfilter_graph_free(&graph_);
}

std::string FilterChain::Open(const std::string& chain, const AVFrame& first, SoundForm out) {
  QuietAvLog();
  graph_ = avfilter_graph_alloc();
  pulled_ = av_frame_alloc();
  if (graph_ == nullptr || pulled_ == nullptr) return "out of memory";
  graph_->nb_threads = 1;
  const char* sampleFormat = av_get_sample_fmt_name(static_cast<AVSampleFormat>(first.format));
  if (sampleFormat == nullptr || first.sample_rate <= 0 || first.ch_layout.nb_channels <= 0) {
    return "a sound format the libraries do not know";
  }
  // For 44100 Hz stereo floats this reads
  // "sample_rate=44100:sample_fmt=flt:channel_layout=stereo:time_base=1/44100". The time base
  // makes one tick one sample frame, which is why FilterSound can use a frame index as pts.
  const std::string sourceArgs = "sample_rate=" + std::to_string(first.sample_rate) +
                                 ":sample_fmt=" + sampleFormat +
                                 ":channel_layout=" + LayoutName(first.ch_layout) +
                                 ":time_base=1/" + std::to_string(first.sample_rate);
  int result = avfilter_graph_create_filter(&source_, avfilter_get_by_name("abuffer"), "in",
                                            sourceArgs.c_str(), nullptr, graph_);
  if (result >= 0) {
    result = avfilter_graph_create_filter(&sink_, avfilter_get_by_name("abuffersink"), "out",
                                          nullptr, nullptr, graph_);
  }
  if (result < 0) return AvErrorText(result);

  // "volume=3dB" to 48000 Hz mono becomes
  // "volume=3dB,aformat=sample_fmts=flt:sample_rates=48000:channel_layouts=mono". An empty chain
  // becomes anull, as the text may not begin with a comma. aformat stays last because Drain reads
  // the first data plane as interleaved floats.
  const std::string whole = (chain.empty() ? "anull" : chain) + ",aformat=sample_fmts=flt" +
                            ":sample_rates=" + std::to_string(out.rate) +
                            ":channel_layouts=" + (out.channels == 1 ? "mono" : "stereo");
  AVFilterInOut* outputs = avfilter_inout_alloc();
  AVFilterInOut* inputs = avfilter_inout_alloc();
  if (outputs == nullptr || inputs == nullptr) {
    avfilter_inout_free(&outputs);
    avfilter_inout_free(&inputs);
    return "out of memory";
  }
  // The names are seen from outside the parsed text: the source's open output feeds the chain's
  // start, and the sink's open input takes its end. They are copied with av_strdup because
  // avfilter_inout_free frees them.
  outputs->name = av_strdup("in");
  outputs->filter_ctx = source_;
  inputs->name = av_strdup("out");
  inputs->filter_ctx = sink_;
  result = avfilter_graph_parse_ptr(graph_, whole.c_str(), &inputs, &outputs, nullptr);
  avfilter_inout_free(&outputs);
  avfilter_inout_free(&inputs);
  if (result >= 0) result = avfilter_graph_config(graph_, nullptr);
  return result < 0 ? AvErrorText(result) : "";
}

std::string FilterChain::Push(AVFrame* frame) {
  // KEEP_REF leaves the caller's frame with its own reference, so the caller still has to unref
  // it.
  const int result = av_buffersrc_add_frame_flags(source_, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
  return result < 0 ? AvErrorText(result) : "";
}

std::string FilterChain::Drain(Sound* out) {
  for (;;) {
    const int result = av_buffersink_get_frame(sink_, pulled_);
    // Neither is a failure: EAGAIN means the chain wants more input, EOF that it has given
    // everything after the null Push.
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return "";
    if (result < 0) return AvErrorText(result);
    if (out != nullptr) {
      const auto* samples = reinterpret_cast<const float*>(pulled_->data[0]);
      out->samples.insert(out->samples.end(), samples,
                          samples + std::size_t(pulled_->nb_samples) * out->form.channels);
    }
    if (!metadataKey_.empty()) {
      const AVDictionaryEntry* entry =
          av_dict_get(pulled_->metadata, metadataKey_.c_str(), nullptr, 0);
      // Each frame that carries the key overwrites the value, so a running measurement ends with
      // its final figure.
      if (entry != nullptr) metadata_ = entry->value;
    }
    av_frame_unref(pulled_);
  }
}

std::string FilterSound(const std::string& chain, const Sound& sound, SoundForm form, Sound* out,
                        const char* metadataKey, std::string* metadata) {
  if (out != nullptr) {
    out->form = form;
    // Scales the length by the rates: 44100 frames at 44100 Hz going to 48000 Hz reserve 48000
    // frames plus one block of slack.
    const double frames = static_cast<double>(sound.Frames()) * form.rate / sound.form.rate;
    out->samples.reserve(static_cast<std::size_t>(frames + kFramesPerPush) * form.channels);
  }
  AVFrame* frame = av_frame_alloc();
  if (frame == nullptr) return "out of memory";
  frame->format = AV_SAMPLE_FMT_FLT;
  frame->sample_rate = sound.form.rate;
  av_channel_layout_default(&frame->ch_layout, sound.form.channels);
  FilterChain filters;
  if (metadataKey != nullptr) filters.KeepMetadata(metadataKey);
  // The frame has no samples yet; Open reads only its format, rate and layout.
  std::string problem = filters.Open(chain, *frame, form);
  const std::size_t frames = sound.Frames();
  for (std::size_t at = 0; problem.empty() && at < frames; at += kFramesPerPush) {
    // 10000 frames go in as 4096, 4096 and 1808.
    const int count = static_cast<int>(std::min<std::size_t>(kFramesPerPush, frames - at));
    frame->nb_samples = count;
    frame->pts = static_cast<std::int64_t>(at);
    // A new buffer for each block, since the filters may still hold a reference to the previous
    // one.
    if (av_frame_get_buffer(frame, 0) < 0) {
      problem = "out of memory";
      break;
    }
    std::memcpy(frame->data[0], sound.samples.data() + at * sound.form.channels,
                sizeof(float) * count * sound.form.channels);
    problem = filters.Push(frame);
    // Unref also resets the format, rate and layout, so they are set again for the next block's
    // buffer.
    av_frame_unref(frame);
    frame->format = AV_SAMPLE_FMT_FLT;
    frame->sample_rate = sound.form.rate;
    av_channel_layout_default(&frame->ch_layout, sound.form.channels);
    if (problem.empty()) problem = filters.Drain(out);
  }
  if (problem.empty()) problem = filters.Push(nullptr);
  if (problem.empty()) problem = filters.Drain(out);
  av_frame_free(&frame);
  if (metadata != nullptr) *metadata = filters.Metadata();
  return problem;
}

}  // namespace nl::card
