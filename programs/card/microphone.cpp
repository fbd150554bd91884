// SDL2 audio capture with a callback that appends to a bounded buffer.
#include "programs/card/microphone.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace nl::card {
namespace {

constexpr int kWantedRate = 44100;
constexpr Uint16 kBlockFrames = 1024;

}  // namespace

// The device is closed first so that Receive can no longer run while the members are destroyed.
Microphone::~Microphone() {
  Stop();
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string Microphone::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return std::string("no sound system to record from (") + SDL_GetError() + ")";
  }
  // Set before the device is opened, so the destructor balances the start even when that fails.
  audioStarted_ = true;
  SDL_AudioSpec wanted{}, got{};
  wanted.freq = kWantedRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = kBlockFrames;
  wanted.callback = Receive;
  wanted.userdata = this;
  // The microphone's own rate and channels are taken as they are; the clip's steps convert them.
  device_ = SDL_OpenAudioDevice(nullptr, 1, &wanted, &got,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device_ == 0) return std::string("no microphone to record from (") + SDL_GetError() + ")";
  {
    // SDL opens the device paused, so form and limit are set before Receive first runs. Reserving
    // the full length spares the audio thread reallocations: 10 s at 48000 Hz in stereo is 960,000
    // samples.
    const std::lock_guard<std::mutex> hold(lock_);
    recorded_.form = {got.channels, got.freq};
    limitFrames_ = static_cast<std::size_t>(limitSeconds_ * got.freq);
    recorded_.samples.reserve(limitFrames_ * got.channels);
  }
  SDL_PauseAudioDevice(device_, 0);
  return "";
}

void Microphone::Stop() {
  // Closing waits for a running callback, which takes lock_; holding lock_ here could deadlock.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void Microphone::Receive(void* self, unsigned char* stream, int bytes) {
  auto& microphone = *static_cast<Microphone*>(self);
  const auto* samples = reinterpret_cast<const float*>(stream);
  const std::size_t count = static_cast<std::size_t>(bytes) / sizeof(float);
  float peak = 0;
  for (std::size_t i = 0; i < count; ++i) peak = std::max(peak, std::fabs(samples[i]));
  microphone.level_.store(peak);
  const std::lock_guard<std::mutex> hold(microphone.lock_);
  Sound& recorded = microphone.recorded_;
  // Counted in samples, not frames: a stereo limit of 100 frames is 200 samples, so with 190 held
  // a block adds 10 at most.
  const std::size_t room =
      microphone.limitFrames_ * recorded.form.channels - recorded.samples.size();
  recorded.samples.insert(recorded.samples.end(), samples, samples + std::min(room, count));
}

double Microphone::Seconds() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return recorded_.form.rate == 0 ? 0 : recorded_.Seconds();
}

bool Microphone::Full() const {
  const std::lock_guard<std::mutex> hold(lock_);
  // Before Open() the limit is 0, and without the first test an empty recording would count as
  // full.
  return limitFrames_ != 0 && recorded_.Frames() >= limitFrames_;
}

Sound Microphone::Take() {
  const std::lock_guard<std::mutex> hold(lock_);
  return std::move(recorded_);
}

}  // namespace nl::card
