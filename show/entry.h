// The program entry and its end: WinMain builds the display, the scene sets, the composition
// buffer, the audio library, the music and the sound bank, then runs the show script; ExitHook
// frees the audio library and unloads the scene sets, whether the display shuts down (Escape,
// the window closed) or the entry's error path runs.
#pragma once

#include "engine/bitmap.h"
#include "engine/display.h"
#include "platform/audio/bass.h"

// Created at start-up and never released: the process ends while they exist.
extern QN_CDisplay* mainDisplay;
extern QN_CBitmap* compositionBuffer;  // 640 x 480; every frame is drawn here first
extern HMUSIC musicHandle;             // 0 when the module did not load

// May run twice; a second run finds the library freed and the references empty.
void ExitHook();
