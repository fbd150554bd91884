// The music module: libopenmpt renders it straight into the mix at 44100 Hz stereo. The whole
// file is read into memory when it is loaded; rendering does no file access.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/audio/mixer.h"

struct openmpt_module;

namespace nl::audio {

class XmMusic final : public Source {
 public:
  // Loads the module held in `data`. `loop` repeats it without end, `ramp` turns on volume
  // ramping. Returns null when libopenmpt cannot read it.
  static std::unique_ptr<XmMusic> Load(const std::vector<std::uint8_t>& data, bool loop, bool ramp);
  ~XmMusic() override;

  void Start() override;
  bool MixInto(float* mix, std::uint32_t frames) override;

 private:
  explicit XmMusic(openmpt_module* module);

  openmpt_module* module_;
  std::vector<float> block_;  // one rendered block, interleaved stereo
};

}  // namespace nl::audio
