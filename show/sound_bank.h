// The sound bank: the eighteen clips of the show, opened once at start-up as audio streams and
// played by the show script, each exactly once as the cue of its beat. A handle is 0 until
// CreateSoundBank fills it, and stays 0 when its clip could not be opened (the show then treats
// that cue as already finished). BASS_Free in the exit hook frees them all.
#pragma once

#include "platform/audio/bass.h"

// Named after the number in their file names; the show plays them in that order.
extern HSTREAM sfx01, sfx02, sfx03, sfx04, sfx05, sfx06, sfx07, sfx08, sfx09, sfx10, sfx11, sfx12,
    sfx13, sfx14, sfx15, sfx16, sfx17, sfxHappyBday;

// Opens the eighteen streams after the music module has been loaded. Throws QN_Error "POUET!1"
// when the first clip's file cannot be opened and "POUET!2" when the library runs out of memory
// creating it; nothing of the other clips is created then. The other seventeen are not checked.
void CreateSoundBank();
