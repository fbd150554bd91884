// Fuzzes LoadPNG through both callers on the software DirectDraw: a bitmap overlay
// (CreateSurfaceFromPNG) and a sprite frame (LoadFrame). Failures are silent or QN_Error.
#include <cstdint>
#include <cstring>

#include "engine/bitmap.h"
#include "engine/error.h"
#include "engine/sprite.h"
#include "tests/fuzz/fuzz_world.h"

namespace {

std::uint32_t BigEndian(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

// The size that the header claims (the header is always the first chunk).
std::uint64_t PixelsOf(const std::uint8_t* data, std::size_t size) {
  if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return 0;
  return std::uint64_t{BigEndian(data + 16)} * BigEndian(data + 20);
}

// A chunk that claims far more bytes than the input holds makes libpng allocate and clear that
// much before it finds the file short: slow, and libpng's own business.
bool ClaimsHugeChunk(const std::uint8_t* data, std::size_t size) {
  for (std::size_t pos = 8; pos + 8 <= size;) {
    const std::uint32_t length = BigEndian(data + pos);
    if (length > (1u << 20)) return true;
    pos += 12 + std::size_t{length};
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (PixelsOf(data, size) > nl::fuzz::kMaxPixels || ClaimsHugeChunk(data, size)) return 0;
  const char* path = nl::fuzz::WriteInput(data, size);
  QN_CBitmap bitmap;
  bitmap.CreateSurfaceFromPNG(path);
  if (bitmap.surface) {
    QN_CBitmap target;
    target.CreateBlank(64, 48);
    target.BltFast(-3, -2, &bitmap, 0);
  }
  QN_CSprite sprite;
  try {
    sprite.LoadFrame(1, path);
  } catch (const QN_Error&) {
  }
  sprite.DestroyFrames();
  return 0;
}
