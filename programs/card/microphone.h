// The default microphone through SDL2's audio capture: what it hears, kept in memory up to a
// limit, and the level of its latest sound.
//
// Contract: Open() returns "" when the microphone records, else why not in words ("no
// microphone", the sound system's reason). The samples arrive on SDL's audio thread; Take() and
// Level() may be called from the caller's thread at any time. Recording stops by itself once
// `limitSeconds` are kept (Full()); nothing beyond is kept, so memory stays bounded. SDL's
// audio subsystem is started by Open() and ended with the object.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "programs/card/sound_import/sound_form.h"

namespace nl::card {

class Microphone {
 public:
  explicit Microphone(double limitSeconds) : limitSeconds_(limitSeconds) {}
  ~Microphone();
  Microphone(const Microphone&) = delete;
  Microphone& operator=(const Microphone&) = delete;

  std::string Open();
  void Stop();  // no more samples kept from now on

  double Seconds() const;  // recorded so far
  bool Full() const;
  float Level() const { return level_.load(); }  // peak of the latest block, 0..1
  Sound Take();                                  // the recording; call after Stop()

 private:
  static void Receive(void* self, unsigned char* stream, int bytes);

  double limitSeconds_;
  unsigned device_ = 0;
  bool audioStarted_ = false;
  mutable std::mutex lock_;
  Sound recorded_;
  std::size_t limitFrames_ = 0;
  std::atomic<float> level_{0};
};

}  // namespace nl::card
