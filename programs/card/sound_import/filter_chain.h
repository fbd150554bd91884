// A chain of libavfilter's audio filters written once as a string ("volume=3dB,alimiter"), fed
// frames of any sound format and giving its output in one form, as interleaved floats: the
// resampling, mixing down and loudness steps of nl_sound_import.
//
// Contract: Open builds the chain for the format of `first` (a decoded frame; its format must
// not change) or, with Sound input, for that sound's form. Push(nullptr) ends the input. Drain
// appends the samples ready at the end of the chain to `out`, or lets them go when it is null (a
// chain run for its measurements). Every function returns "" on success, else
// the library's reason in words. Metadata gives the latest value the chain's filters attached to
// an output frame under `key` ("lavfi.r128.I"), or "".
#pragma once

#include <string>

#include "programs/card/sound_import/sound_form.h"

struct AVFilterGraph;
struct AVFilterContext;
struct AVFrame;

namespace nl::card {

class FilterChain {
 public:
  FilterChain() = default;
  ~FilterChain();
  FilterChain(const FilterChain&) = delete;
  FilterChain& operator=(const FilterChain&) = delete;

  std::string Open(const std::string& chain, const AVFrame& first, SoundForm out);
  std::string Push(AVFrame* frame);
  std::string Drain(Sound* out);
  const std::string& Metadata() const { return metadata_; }
  void KeepMetadata(std::string key) { metadataKey_ = std::move(key); }

 private:
  AVFilterGraph* graph_ = nullptr;
  AVFilterContext* source_ = nullptr;
  AVFilterContext* sink_ = nullptr;
  AVFrame* pulled_ = nullptr;
  std::string metadataKey_, metadata_;
};

// `sound` through `chain` into `out` (of form `form`; null: the output is let go). metadataKey:
// see FilterChain::Metadata; its latest value is put in *metadata.
std::string FilterSound(const std::string& chain, const Sound& sound, SoundForm form, Sound* out,
                        const char* metadataKey = nullptr, std::string* metadata = nullptr);

}  // namespace nl::card
