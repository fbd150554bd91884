// A sound encoded as an MP3 file in memory through libavcodec (LAME) and libavformat's MP3
// writer, with the info frame that tells a gapless decoder the encoder's delay and padding: the
// file plays exactly the sound's samples, no more.
//
// Contract: `sound` is mono or stereo at a rate MP3 has (22050, 44100, ...); the bit rate is
// 64 kbit/s a channel. Returns "" and fills `bytes`, else the reason in words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "programs/card/sound_import/sound_form.h"

namespace nl::card {

std::string EncodeMp3(const Sound& sound, std::vector<std::uint8_t>& bytes);

}  // namespace nl::card
