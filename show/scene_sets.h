// The four scene sets: every picture and animated sprite of the show, loaded from "Artworks\" at
// start-up and held in module-level references that the show script draws from. Each reference
// is null until its object is created and is emptied again by whoever releases the object, so
// that an unload operation can run twice, or after the show script released part of a set.
#pragma once

#include "engine/bitmap.h"
#include "engine/sprite.h"

// Scene set 1.
extern QN_CBitmap* part1Background;
extern QN_CSprite* part1Sprite;
// Scene set 2.
extern QN_CBitmap* fridgeBackground;
extern QN_CSprite* walkSprite;
extern QN_CSprite* talkSprite;
extern QN_CSprite* eyesSprite;
extern QN_CBitmap* baseBitmap;
// Scene set 3.
extern QN_CBitmap* part3Background;
extern QN_CBitmap* part3Overlay;
// Scene set 4.
extern QN_CSprite* brrSprite;
extern QN_CBitmap* part4Overlay;
extern QN_CBitmap* part5Background;

// Each load operation lets the loaders' QN_Error pass; a PNG picture that is missing or cannot be
// decoded ends the load with "Unable to load <file>".
void LoadSceneSet1();
void LoadSceneSet2();
void LoadSceneSet3();
void LoadSceneSet4();

// Release what is still held of a set; never fail.
void UnloadSceneSet1();
void UnloadSceneSet2();
void UnloadSceneSet3();
void UnloadSceneSet4();

// Delete the object if the reference holds one, then empty the reference.
void ReleaseBitmap(QN_CBitmap*& bitmap);
void ReleaseSprite(QN_CSprite*& sprite);
