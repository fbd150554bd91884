// Loading and unloading of the four scene sets. Every object is stored in its reference before
// anything is loaded into it, so that an unload after a failed load releases it too.
#include "show/scene_sets.h"

#include <cstddef>

#include "engine/error.h"

QN_CBitmap* part1Background = nullptr;
QN_CSprite* part1Sprite = nullptr;
QN_CBitmap* fridgeBackground = nullptr;
QN_CSprite* walkSprite = nullptr;
QN_CSprite* talkSprite = nullptr;
QN_CSprite* eyesSprite = nullptr;
QN_CBitmap* baseBitmap = nullptr;
QN_CBitmap* part3Background = nullptr;
QN_CBitmap* part3Overlay = nullptr;
QN_CSprite* brrSprite = nullptr;
QN_CBitmap* part4Overlay = nullptr;
QN_CBitmap* part5Background = nullptr;

namespace {

constexpr DWORD kMagenta = 0x00FF00FF;

// What a sprite is made of: its frame files by slot, its steps and its timing.
struct SpriteRecipe {
  const char* const* slotFiles;
  DWORD slotCount;
  const DWORD* sequence;
  DWORD steps;
  bool keyed;
  DWORD frameDelay;  // milliseconds
};

template <typename T, std::size_t N>
constexpr DWORD CountOf(const T (&)[N]) {
  return static_cast<DWORD>(N);
}

const char* const kPart1Frames[] = {
    "Artworks\\vd-nopalum-1erp-01.png", "Artworks\\vd-nopalum-1erp-02.png",
    "Artworks\\vd-nopalum-1erp-03.png", "Artworks\\vd-nopalum-1erp-04.png",
    "Artworks\\vd-nopalum-1erp-05.png", "Artworks\\vd-nopalum-1erp-06.png",
    "Artworks\\vd-nopalum-1erp-07.png"};
const DWORD kPart1Sequence[] = {0, 1, 2, 3, 4, 5, 6};

// The middle frame of the walk is the standing picture.
const char* const kWalkFrames[] = {
    "Artworks\\vd-nopalum-2ep-marche01.png", "Artworks\\vd-nopalum-2ep-marche02.png",
    "Artworks\\vd-nopalum-2ep-base.png", "Artworks\\vd-nopalum-2ep-marche04.png",
    "Artworks\\vd-nopalum-2ep-marche05.png"};
const DWORD kWalkSequence[] = {0, 1, 2, 3, 4, 3, 2, 1};

const char* const kTalkFrames[] = {
    "Artworks\\vd-nopalum-2ep-bla01.png", "Artworks\\vd-nopalum-2ep-bla02.png",
    "Artworks\\vd-nopalum-2ep-bla03.png", "Artworks\\vd-nopalum-2ep-bla04.png",
    "Artworks\\vd-nopalum-2ep-bla05.png", "Artworks\\vd-nopalum-2ep-base.png"};
const DWORD kTalkSequence[] = {0, 1, 2, 3, 4, 5};

const char* const kEyesFrames[] = {
    "Artworks\\vd-nopalum-2ep-yeuxrk01.png", "Artworks\\vd-nopalum-2ep-yeuxrk02.png",
    "Artworks\\vd-nopalum-2ep-yeuxrk03.png", "Artworks\\vd-nopalum-2ep-yeuxrk04.png",
    "Artworks\\vd-nopalum-2ep-yeuxrk05.png", "Artworks\\vd-nopalum-2ep-yeuxrk06.png",
    "Artworks\\vd-nopalum-2ep-yeuxrk07.png"};
const DWORD kEyesSequence[] = {1, 5, 2, 6, 4, 3, 0};

const char* const kBrrFrames[] = {
    "Artworks\\vd-nopalum-2ep-brr01.png", "Artworks\\vd-nopalum-2ep-brr02.png",
    "Artworks\\vd-nopalum-2ep-brr03.png", "Artworks\\vd-nopalum-2ep-brr04.png",
    "Artworks\\vd-nopalum-2ep-brr05.png"};
const DWORD kBrrSequence[] = {0, 1, 2, 3, 4, 4, 3, 2, 1};

const SpriteRecipe kPart1Recipe = {
    kPart1Frames, CountOf(kPart1Frames), kPart1Sequence, CountOf(kPart1Sequence), true, 100};
const SpriteRecipe kWalkRecipe = {
    kWalkFrames, CountOf(kWalkFrames), kWalkSequence, CountOf(kWalkSequence), true, 100};
const SpriteRecipe kTalkRecipe = {
    kTalkFrames, CountOf(kTalkFrames), kTalkSequence, CountOf(kTalkSequence), true, 100};
const SpriteRecipe kEyesRecipe = {
    kEyesFrames, CountOf(kEyesFrames), kEyesSequence, CountOf(kEyesSequence), false, 250};
const SpriteRecipe kBrrRecipe = {
    kBrrFrames, CountOf(kBrrFrames), kBrrSequence, CountOf(kBrrSequence), true, 100};

void CreateBitmap(QN_CBitmap*& bitmap) {
  bitmap = new QN_CBitmap;
}

void LoadJPGInto(QN_CBitmap* bitmap, const char* path) {
  bitmap->CreateSurfaceFromJPG(path);
}

// The PNG loader is silent about a missing or broken file; a picture that the show would later
// draw from must not stay without a surface, so the start-up ends here, naming the file.
void LoadPNGInto(QN_CBitmap* bitmap, const char* path) {
  bitmap->CreateSurfaceFromPNG(path);
  if (bitmap->surface == nullptr) throw QN_Error("Unable to load %s", path);
}

void KeyBitmap(QN_CBitmap* bitmap) {
  bitmap->colorKey.dwColorSpaceLowValue = kMagenta;
  bitmap->SetColorKey(DDCKEY_SRCBLT);
}

// A frame that did not load would leave a hole in the sequence; the same rule as for bitmaps.
void LoadFrameInto(QN_CSprite* sprite, DWORD slot, const char* path) {
  sprite->LoadFrame(slot, path);
  if (sprite->frameCount <= slot || sprite->frames[slot] == nullptr) {
    throw QN_Error("Unable to load %s", path);
  }
}

void CreateSprite(QN_CSprite*& sprite, const SpriteRecipe& recipe) {
  sprite = new QN_CSprite;
  sprite->AllocSequence(recipe.steps);
  for (DWORD slot = 0; slot < recipe.slotCount; ++slot) {
    LoadFrameInto(sprite, slot, recipe.slotFiles[slot]);
  }
  for (DWORD step = 0; step < recipe.steps; ++step) sprite->sequence[step] = recipe.sequence[step];
  if (recipe.keyed) {
    sprite->colorKey.dwColorSpaceLowValue = kMagenta;
    sprite->SetColorKey(DDCKEY_SRCBLT);
  }
  sprite->frameDelay = recipe.frameDelay;
}

}  // namespace

void ReleaseBitmap(QN_CBitmap*& bitmap) {
  if (bitmap == nullptr) return;
  delete bitmap;
  bitmap = nullptr;
}

// DestroyFrames leaves the sequence to its owner, which is this module.
void ReleaseSprite(QN_CSprite*& sprite) {
  if (sprite == nullptr) return;
  sprite->DestroyFrames();
  delete[] sprite->sequence;
  sprite->sequence = nullptr;
  delete sprite;
  sprite = nullptr;
}

void LoadSceneSet1() {
  CreateBitmap(part1Background);
  LoadJPGInto(part1Background, "Artworks\\vd-nopalum-1erp-fond.jpg");
  CreateSprite(part1Sprite, kPart1Recipe);
}

void LoadSceneSet2() {
  CreateBitmap(fridgeBackground);
  LoadJPGInto(fridgeBackground, "Artworks\\vd-nopalum-fondfrigo.jpg");
  CreateSprite(walkSprite, kWalkRecipe);
  CreateSprite(talkSprite, kTalkRecipe);
  CreateSprite(eyesSprite, kEyesRecipe);
  CreateBitmap(baseBitmap);
  LoadPNGInto(baseBitmap, "Artworks\\vd-nopalum-2ep-base.png");
  KeyBitmap(baseBitmap);
}

void LoadSceneSet3() {
  CreateBitmap(part3Background);
  CreateBitmap(part3Overlay);
  LoadJPGInto(part3Background, "Artworks\\vd-nopalum-3ep-fond.jpg");
  LoadPNGInto(part3Overlay, "Artworks\\vd-nopalum-3ep-main.png");
  KeyBitmap(part3Overlay);
}

void LoadSceneSet4() {
  CreateSprite(brrSprite, kBrrRecipe);
  CreateBitmap(part4Overlay);
  CreateBitmap(part5Background);
  LoadPNGInto(part4Overlay, "Artworks\\vd-nopalum-4ep-Main.PNG");
  KeyBitmap(part4Overlay);
  LoadJPGInto(part5Background, "Artworks\\vd-nopalum-5ep-lum.jpg");
}

void UnloadSceneSet1() {
  ReleaseBitmap(part1Background);
  ReleaseSprite(part1Sprite);
}

void UnloadSceneSet2() {
  ReleaseSprite(walkSprite);
  ReleaseSprite(talkSprite);
  ReleaseBitmap(fridgeBackground);
  ReleaseSprite(eyesSprite);
  ReleaseBitmap(baseBitmap);
}

void UnloadSceneSet3() {
  ReleaseBitmap(part3Background);
  ReleaseBitmap(part3Overlay);
}

void UnloadSceneSet4() {
  ReleaseSprite(brrSprite);
  ReleaseBitmap(part4Overlay);
  ReleaseBitmap(part5Background);
}
