// The music module through libopenmpt's C interface, which reports failures as results.
#include "platform/audio/xm_music.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>

namespace nl::audio {
namespace {

constexpr std::uint32_t kBlockFrames = 1024;
constexpr std::int32_t kRepeatForever = -1;
constexpr std::int32_t kRampingDefault = -1;  // libopenmpt's own choice
constexpr std::int32_t kRampingOff = 0;

}  // namespace

std::unique_ptr<XmMusic> XmMusic::Load(const std::vector<std::uint8_t>& data, bool loop,
                                       bool ramp) {
  // The header check first: a file that no format of the library would take is refused without
  // building a module (a player's worth of tables and buffers) for it.
  if (openmpt_probe_file_header(OPENMPT_PROBE_FILE_HEADER_FLAGS_DEFAULT, data.data(), data.size(),
                                data.size(), openmpt_log_func_silent, nullptr,
                                openmpt_error_func_ignore, nullptr, nullptr,
                                nullptr) == OPENMPT_PROBE_FILE_HEADER_RESULT_FAILURE) {
    return nullptr;
  }
  openmpt_module* module = openmpt_module_create_from_memory2(
      data.data(), data.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
      nullptr, nullptr, nullptr, nullptr);
  if (module == nullptr) return nullptr;
  std::unique_ptr<XmMusic> music(new XmMusic(module));
  openmpt_module_set_repeat_count(module, loop ? kRepeatForever : 0);
  openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH,
                                  ramp ? kRampingDefault : kRampingOff);
  return music;
}

XmMusic::XmMusic(openmpt_module* module) : module_(module), block_(kBlockFrames * 2) {}

XmMusic::~XmMusic() {
  openmpt_module_destroy(module_);
}

void XmMusic::Start() {
  openmpt_module_set_position_seconds(module_, 0.0);
}

bool XmMusic::MixInto(float* mix, std::uint32_t frames) {
  while (frames > 0) {
    std::size_t wanted = std::min(frames, kBlockFrames);
    std::size_t rendered =
        openmpt_module_read_interleaved_float_stereo(module_, kMixRate, wanted, block_.data());
    for (std::size_t i = 0; i < rendered * 2; ++i) mix[i] += block_[i];
    if (rendered < wanted) return false;
    mix += rendered * 2;
    frames -= static_cast<std::uint32_t>(rendered);
  }
  return true;
}

}  // namespace nl::audio
