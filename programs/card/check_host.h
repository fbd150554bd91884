// The host the card checker runs its loaders and audio library on: no window, no clock of its own,
// message boxes kept as text, and sound mixed only when the checker asks for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/sound_device_host.h"

namespace nl::card {

class CheckHost final : public host::SoundDeviceHost {
 public:
  // Mixes `frames` sample frames into `interleaved` (stereo); silence while no sound is open.
  void Mix(float* interleaved, std::uint32_t frames);
  // The boxes shown since the last call, as "caption: text" lines.
  std::string TakeBoxes();

  // Boxes stay off stderr while the checker's host is made: the report names them.
  CheckHost();
  ~CheckHost() override;
  CheckHost(const CheckHost&) = delete;
  CheckHost& operator=(const CheckHost&) = delete;

  int ShowMessageBox(const char* caption, const char* text, unsigned style) override;

 private:
  std::string boxes_;
};

}  // namespace nl::card
