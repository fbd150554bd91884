// QN_CSprite: an animation of PNG frames of one size and a sequence of frame slots, each step
// shown for frameDelay milliseconds of the runtime clock. Drawn by QN_CBitmap::BltFastSprite,
// which also advances the animation; a sprite that is not drawn stands still.
#pragma once

#include "platform/ddraw/ddraw.h"

class QN_CSprite {
 public:
  QN_CSprite();

  void AllocSequence(DWORD n);
  void LoadFrame(DWORD index, const char* path);
  void SetColorKey(DWORD flags);
  void DestroyFrames();

  RECT srcRect;
  IDirectDrawSurface7** frames;  // frameCount slots; an empty slot holds null
  DWORD frameCount;
  DWORD seqLength;
  DWORD seqPos;
  DWORD* sequence;
  DDCOLORKEY colorKey;
  DWORD frameDelay;  // milliseconds
  LONG lastTick;     // clock value when the current step's timing began; 0: not begun
};
