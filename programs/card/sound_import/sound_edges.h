// The silence at both ends of a sound cut away, with a short soft edge kept: the sound is kept
// from `leadEdge` seconds before its first audible sample to `tailEdge` seconds after its last
// (or to the ends of the sound, when nearer), and faded in and out over those edges, so that it
// neither starts nor stops with a click.
//
// Contract: a sample is audible when its level exceeds `audible` (0..1) on any channel. Returns
// false, leaving the sound as it was, when no sample is audible.
#pragma once

#include "programs/card/sound_import/sound_form.h"

namespace nl::card {

bool TrimToSound(Sound& sound, double audible, double leadEdge, double tailEdge);

}  // namespace nl::card
