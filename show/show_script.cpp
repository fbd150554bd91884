// The beats of the show in order, the three kinds of beat (cue, clock, counted) and the steps
// between beats. Every frame is: the beat's motion update, its draw list, UpdateDisplay. Nothing
// paces the frames; the clock and the clips' playing state are the only timing.
#include "show/show_script.h"

#include "engine/display.h"
#include "platform/runtime/runtime.h"
#include "show/entry.h"
#include "show/scene_sets.h"
#include "show/sound_bank.h"

QN_CBitmap* mirroredOverlay = nullptr;
QN_CBitmap* sloganBitmap = nullptr;
QN_CBitmap* finalBitmap = nullptr;

namespace {

using Step = void (*)();

constexpr rt::clock_t kHoldMs = 3000;
constexpr DWORD kMagenta = 0x00FF00FF;
constexpr LONG kStageX = 150;  // where the characters stand and talk
constexpr LONG kStageY = 330;
constexpr LONG kEyesX = 330;
constexpr LONG kEyesY = 152;

// The script's own positions; a position computed in floating point is truncated when stored.
LONG walkX = 0;
LONG handX = 0;
LONG handY = 0;
LONG diagonal = 0;
LONG slideX = 0;

void Present() {
  mainDisplay->UpdateDisplay(compositionBuffer);
}

void Background(QN_CBitmap* bitmap) {
  compositionBuffer->Blt(bitmap, 0, nullptr);
}

void Eyes() {
  compositionBuffer->BltFastSprite(kEyesX, kEyesY, eyesSprite, DDBLTFAST_NOCOLORKEY);
}

void FridgeScene() {
  Background(fridgeBackground);
  Eyes();
}

void DrawPart1() {
  Background(part1Background);
  compositionBuffer->BltFastSprite(0, 0, part1Sprite, DDBLTFAST_SRCCOLORKEY);
}

void DrawWalk() {
  FridgeScene();
  compositionBuffer->BltFastSprite(walkX, kStageY, walkSprite, DDBLTFAST_SRCCOLORKEY);
}

void DrawTalk() {
  FridgeScene();
  compositionBuffer->BltFastSprite(kStageX, kStageY, talkSprite, DDBLTFAST_SRCCOLORKEY);
}

void DrawListen() {
  FridgeScene();
  compositionBuffer->BltFast(kStageX, kStageY, baseBitmap, DDBLTFAST_SRCCOLORKEY);
}

void DrawShiver() {
  FridgeScene();
  compositionBuffer->BltFastSprite(kStageX, kStageY, brrSprite, DDBLTFAST_SRCCOLORKEY);
}

void DrawHand() {
  Background(part3Background);
  compositionBuffer->BltFast(handX, handY, part3Overlay, DDBLTFAST_SRCCOLORKEY);
}

void DrawDiagonal() {
  Background(part1Background);
  compositionBuffer->BltFast(diagonal, diagonal, part4Overlay, DDBLTFAST_SRCCOLORKEY);
}

void DrawSlide() {
  Background(part5Background);
  compositionBuffer->BltFast(slideX, 0, mirroredOverlay, DDBLTFAST_SRCCOLORKEY);
}

void DrawFridge() {
  Background(fridgeBackground);
}
void DrawSlogan() {
  Background(sloganBitmap);
}
void DrawFinal() {
  Background(finalBitmap);
}

void Nothing() {}

HMUSIC music = 0;
void StartMusic() {
  BASS_MusicPlay(music);
}

// The hand slides towards the corner; the fraction is lost at every store, so it moves a whole
// pixel per frame and rests at 0 (-0.3 truncates to 0).
constexpr float kHandStep = 0.3f;
void MoveHand() {
  if (handX >= 0) handX = static_cast<LONG>(handX - kHandStep);
  if (handY >= 0) handY = static_cast<LONG>(handY - kHandStep);
}

void StartHand() {
  handX = 50;
  handY = 50;
}

void StartSlide() {
  slideX = -640;
}

void SlideIn() {
  slideX += 2;
}

void SlideToRest() {
  if (slideX <= -50) slideX += 2;
}

// Plays the cue once, then runs `started`; frames run while the cue is playing. A cue that has
// already stopped, or that was never created, gives a beat without frames.
void CueBeat(HSTREAM cue, Step draw, Step move = Nothing, Step started = Nothing) {
  BASS_StreamPlay(cue, FALSE, 0);
  started();
  while (BASS_ChannelIsActive(cue) == BASS_ACTIVE_PLAYING) {
    move();
    draw();
    Present();
  }
}

// A cue beat that presents nothing: no frame, no window message handled.
void SilentCueBeat(HSTREAM cue) {
  BASS_StreamPlay(cue, FALSE, 0);
  while (BASS_ChannelIsActive(cue) == BASS_ACTIVE_PLAYING) {
  }
}

// Frames for 3000 ms from the first clock reading; `started` runs after both readings, before
// the first frame, which is always drawn.
void ClockBeat(Step draw, Step started = Nothing) {
  const rt::clock_t start = rt::clock();
  rt::clock_t now = rt::clock();
  started();
  while (now - start < kHoldMs) {
    draw();
    Present();
    now = rt::clock();
  }
}

void SilentClockBeat() {
  const rt::clock_t start = rt::clock();
  rt::clock_t now = rt::clock();
  while (now - start < kHoldMs) now = rt::clock();
}

// One pixel per frame, from -149 to 151: 301 frames.
constexpr float kWalkStep = 1.0f;
void WalkBeat() {
  walkX = -150;
  for (;;) {
    if (walkX > 150) return;
    walkX = static_cast<LONG>(walkX + kWalkStep);
    DrawWalk();
    Present();
  }
}

// From (1, 1) to (341, 341): 341 frames.
void DiagonalBeat() {
  diagonal = 0;
  for (;;) {
    if (diagonal > 340) return;
    diagonal = diagonal + 1;
    DrawDiagonal();
    Present();
  }
}

[[noreturn]] void FinalBeat() {
  BASS_StreamPlay(sfxHappyBday, FALSE, 0);
  for (;;) {
    DrawFinal();
    Present();
  }
}

// The overlay of the fourth scene, stretched to the whole screen and mirrored left to right.
void MakeMirroredOverlay() {
  DDBLTFX effects = {};
  effects.dwSize = sizeof(DDBLTFX);
  effects.dwDDFX = DDBLTFX_MIRRORLEFTRIGHT;
  mirroredOverlay = new QN_CBitmap;
  mirroredOverlay->CreateBlank(640, 480);
  mirroredOverlay->Blt(part4Overlay, DDBLT_DDFX, &effects);
  mirroredOverlay->colorKey.dwColorSpaceLowValue = kMagenta;
  mirroredOverlay->SetColorKey(DDCKEY_SRCBLT);
}

void AfterDiagonal() {
  ReleaseBitmap(part1Background);
  ReleaseBitmap(baseBitmap);
  ReleaseBitmap(part3Background);
  ReleaseBitmap(part3Overlay);
  MakeMirroredOverlay();
}

void AfterSlide() {
  ReleaseBitmap(part4Overlay);
  ReleaseBitmap(part5Background);
  ReleaseBitmap(mirroredOverlay);
}

void MakeClosingPictures() {
  sloganBitmap = new QN_CBitmap;
  sloganBitmap->CreateSurfaceFromJPG("Artworks\\vd-nopalum-nopalumslogan.jpg");
  finalBitmap = new QN_CBitmap;
  finalBitmap->CreateSurfaceFromJPG("Artworks\\bonanniv.jpg");
}

}  // namespace

void RunShowScript(HMUSIC musicToStart) {
  music = musicToStart;
  ClockBeat(DrawPart1, StartMusic);               // 1
  WalkBeat();                                     // 2
  CueBeat(sfx01, DrawTalk);                       // 3
  CueBeat(sfx02, DrawListen);                     // 4
  CueBeat(sfx03, DrawTalk);                       // 5
  CueBeat(sfx04, DrawListen);                     // 6
  CueBeat(sfx05, DrawTalk);                       // 7
  CueBeat(sfx06, DrawListen);                     // 8
  CueBeat(sfx07, DrawHand, MoveHand, StartHand);  // 9
  SilentCueBeat(sfx08);                           // 10
  CueBeat(sfx09, DrawShiver);                     // 11
  CueBeat(sfx10, DrawShiver);                     // 12
  CueBeat(sfx11, DrawTalk);                       // 13
  CueBeat(sfx12, DrawListen);                     // 14
  CueBeat(sfx13, DrawTalk);                       // 15
  CueBeat(sfx14, DrawListen);                     // 16
  DiagonalBeat();                                 // 17
  AfterDiagonal();
  CueBeat(sfx15, DrawSlide, SlideIn, StartSlide);  // 18
  CueBeat(sfx16, DrawSlide, SlideToRest);          // 19
  AfterSlide();
  ClockBeat(DrawFridge);  // 20
  MakeClosingPictures();
  CueBeat(sfx17, DrawSlogan);  // 21
  SilentClockBeat();           // 22
  FinalBeat();                 // 23
}
