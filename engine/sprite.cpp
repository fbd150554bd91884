// QN_CSprite: frame loading and release, the sequence, the colour key, and the drawing of the
// current step by QN_CBitmap::BltFastSprite, which advances the animation on the runtime clock.
// Empty frame slots (an earlier frame file was missing) and a sprite without a sequence are
// drawn as nothing: no blit, no advance, no error.
#include "engine/sprite.h"

#include <algorithm>

#include "engine/bitmap.h"
#include "engine/blit_clip.h"
#include "engine/error.h"
#include "image/loaders.h"
#include "platform/runtime/runtime.h"

namespace {

// LoadFrame's part of a PNG load: which sprite, which slot.
struct FrameLoad {
  QN_CSprite* sprite;
  DWORD index;
};

// The frame bookkeeping before the surface is created: the slot exists afterwards. An index
// past frameCount grows the array with empty slots.
IDirectDrawSurface7** PrepareFrameSlot(void* owner) {
  auto* load = static_cast<FrameLoad*>(owner);
  QN_CSprite* sprite = load->sprite;
  const DWORD newCount = std::max(sprite->frameCount, load->index + 1);
  auto** frames = new IDirectDrawSurface7*[newCount]();
  if (sprite->frames) std::copy_n(sprite->frames, sprite->frameCount, frames);
  delete[] sprite->frames;
  sprite->frames = frames;
  sprite->frameCount = newCount;

  IDirectDrawSurface7*& slot = frames[load->index];
  if (slot) {
    slot->Release();
    slot = nullptr;
  }
  return &slot;
}

void FrameLoaded(void* owner, DWORD width, DWORD height) {
  static_cast<FrameLoad*>(owner)->sprite->srcRect = {0, 0, static_cast<LONG>(width),
                                                     static_cast<LONG>(height)};
}

}  // namespace

QN_CSprite::QN_CSprite()
    : srcRect{},
      frames(new IDirectDrawSurface7*[1]()),
      frameCount(0),
      seqLength(0),
      seqPos(0),
      sequence(nullptr),
      colorKey{},
      frameDelay(250),
      lastTick(0) {}

void QN_CSprite::AllocSequence(DWORD n) {
  sequence = new DWORD[n];
  seqLength = n;
  seqPos = 0;
}

void QN_CSprite::LoadFrame(DWORD index, const char* path) {
  FrameLoad load{this, index};
  const PngTarget target{DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, PrepareFrameSlot,
                         FrameLoaded, true, &load};
  LoadPNG(path, target);
}

void QN_CSprite::SetColorKey(DWORD flags) {
  for (DWORD i = 0; i < frameCount; ++i) {
    if (!frames[i]) continue;
    const HRESULT hr = frames[i]->SetColorKey(flags, &colorKey);
    if (hr != DD_OK) throw QN_Error("Unable to Set the colorkey.\n%s", QN_DDErrorName(hr));
  }
}

void QN_CSprite::DestroyFrames() {
  if (!frames) return;
  for (DWORD i = 0; i < frameCount; ++i) {
    if (frames[i]) {
      frames[i]->Release();
      frames[i] = nullptr;
    }
  }
  delete[] frames;
  frames = nullptr;
}

void QN_CBitmap::BltFastSprite(LONG x, LONG y, QN_CSprite* sprite, DWORD flags) {
  if (!sprite) throw QN_Error("BtlFast : btmSrc is NULL referenced");
  if (sprite->seqPos >= sprite->seqLength || !sprite->sequence || !sprite->frames) return;
  const DWORD frame = sprite->sequence[sprite->seqPos];
  if (frame >= sprite->frameCount || !sprite->frames[frame]) return;

  if (!QN_BltFastClipped(surface, srcRect, x, y, sprite->frames[frame], sprite->srcRect, flags)) {
    return;
  }

  if (sprite->lastTick == 0) {
    sprite->lastTick = rt::clock();
  } else if (static_cast<DWORD>(rt::clock()) - static_cast<DWORD>(sprite->lastTick) >=
             sprite->frameDelay) {
    sprite->seqPos = (sprite->seqPos + 1) % sprite->seqLength;
    sprite->lastTick = 0;
  }
}
