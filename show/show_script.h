// The show script: 23 beats, each repeating one draw list into the composition buffer and
// presenting it until its clip stops, a 3000 ms clock interval passes or a frame counter runs out.
// Between beats it releases the pictures that the rest of the show no longer needs and makes
// three of its own. The last beat repeats until Escape or the closed window ends the process.
#pragma once

#include "engine/bitmap.h"
#include "platform/audio/bass.h"

// Pictures that the script makes between beats; null until then.
extern QN_CBitmap* mirroredOverlay;  // part4Overlay at 640 x 480, mirrored; after beat 17 to 19
extern QN_CBitmap* sloganBitmap;     // after beat 20, never released
extern QN_CBitmap* finalBitmap;      // after beat 20, never released

// Starts the music in the first beat; never returns.
[[noreturn]] void RunShowScript(HMUSIC music);
