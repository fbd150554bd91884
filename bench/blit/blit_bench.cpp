// The platform's blits of a 640 x 480 frame against memcpy of the same bytes: the plain BltFast
// (whole rows), the colour-keyed one, the stretching and mirroring Blt, and the 24-bit
// StretchDIBits that fills a decoded picture into its surface.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/support/ratio_main.h"
#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/surface_pixels.h"
#include "platform/gdi/gdi.h"

namespace {

// Both sides are even, so half is exactly 320 x 240 and the stretch doubles each way.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A DirectDraw object and two frames: a busy source with magenta holes and a destination.
class Frames {
 public:
  // The DirectDraw object comes first because Make creates each surface through it. The
  // destination gets no pattern, as the blits only write to it.
  Frames() {
    DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd_), IID_IDirectDraw7, nullptr);
    dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    source = Make(kWidth, kHeight);
    half = Make(kWidth / 2, kHeight / 2);
    destination = Make(kWidth, kHeight);
    for (IDirectDrawSurface7* s : {source, half}) {
      const nl::ddraw::PixelView v = nl::ddraw::ViewPixels(s);
      for (int y = 0; y < v.height; ++y) {
        for (int x = 0; x < v.width; ++x) {
          // The holes are blocks 7 wide and 5 high, one block in three. On row 0, x 0 to 6 is a
          // hole, 7 to 20 is picture and 21 starts the next hole; each band of 5 rows shifts the
          // pattern 7 pixels left. Keyed runs are therefore short, and a keyed blit has to switch
          // often between skipping and copying.
          const bool hole = (x / 7 + y / 5) % 3 == 0;
          // The product wraps as unsigned arithmetic and is then XORed with y; the mask keeps the
          // 24 colour bits.
          v.At(x, y) = hole ? 0xFF00FF : static_cast<std::uint32_t>(x * 2654435761u ^ y) & 0xFFFFFF;
        }
      }
    }
    // Only source gets the key. The holes in half are copied as ordinary magenta pixels when it is
    // stretched.
    DDCOLORKEY magenta{0x00FF00FF, 0};
    source->SetColorKey(DDCKEY_SRCBLT, &magenta);
  }
  ~Frames() {
    // The surfaces go before the object that created them. Frames owns all four references, so a
    // copy of it would release them twice.
    for (IDirectDrawSurface7* s : {source, half, destination}) s->Release();
    dd_->Release();
  }

  IDirectDrawSurface7* source;
  IDirectDrawSurface7* half;
  IDirectDrawSurface7* destination;

 private:
  IDirectDrawSurface7* Make(int width, int height) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    // The flags say which fields of the zeroed description count; without them the width and
    // height would be ignored.
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    IDirectDrawSurface7* surface = nullptr;
    dd_->CreateSurface(&desc, &surface, nullptr);
    return surface;
  }

  IDirectDraw7* dd_ = nullptr;
};

void BM_Memcpy(benchmark::State& state) {
  // Filling both vectors here touches their memory before the timing starts. Each pass copies 640
  // * 480 * 4 = 1,228,800 bytes.
  std::vector<std::uint32_t> from(kWidth * kHeight, 0x123456), to(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

void BM_BltFastPlain(benchmark::State& state) {
  Frames f;
  for (auto _ : state) {
    f.destination->BltFast(0, 0, f.source, nullptr, DDBLTFAST_NOCOLORKEY);
    benchmark::ClobberMemory();
  }
}

void BM_BltFastKeyed(benchmark::State& state) {
  Frames f;
  for (auto _ : state) {
    f.destination->BltFast(0, 0, f.source, nullptr, DDBLTFAST_SRCCOLORKEY);
    benchmark::ClobberMemory();
  }
}

void BM_BltStretchDouble(benchmark::State& state) {
  Frames f;
  for (auto _ : state) {
    // Null rectangles mean the whole of each surface, so the difference in size alone asks for the
    // stretch: each source pixel covers 2 x 2.
    f.destination->Blt(nullptr, f.half, nullptr, 0, nullptr);
    benchmark::ClobberMemory();
  }
}

void BM_BltMirrored(benchmark::State& state) {
  Frames f;
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwDDFX = DDBLTFX_MIRRORLEFTRIGHT;
  for (auto _ : state) {
    f.destination->Blt(nullptr, f.source, nullptr, DDBLT_DDFX, &fx);
    benchmark::ClobberMemory();
  }
}

void BM_StretchDIBits24(benchmark::State& state) {
  Frames f;
  // A DIB row is padded to a multiple of 4 bytes. Here 640 * 3 = 1920 needs no padding, but a
  // width of 638 would need 1916 bytes instead of 1914.
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(kWidth) * 3 * kHeight, 0x5A);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  HDC dc = nullptr;
  // The DC is taken and released outside the loop, so only the drawing is timed; it must be
  // released before f releases the surface.
  f.destination->GetDC(&dc);
  for (auto _ : state) {
    StretchDIBits(dc, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, bits.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
    benchmark::ClobberMemory();
  }
  f.destination->ReleaseDC(dc);
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BltFastPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BltFastKeyed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BltStretchDouble)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BltMirrored)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StretchDIBits24)->Unit(benchmark::kMicrosecond);

}  // namespace

// Each row holds a label, the measured benchmark and its peer. The names must match the registered
// functions, so rename them together.
std::vector<nl::bench::RatioReporter::Ratio> nl::bench::RatiosToReport() {
  return {
      {"plain 640x480 BltFast against memcpy (aim: about 1)", "BM_BltFastPlain", "BM_Memcpy"},
      {"colour-keyed 640x480 BltFast against memcpy", "BM_BltFastKeyed", "BM_Memcpy"},
      {"Blt doubling 320x240 to 640x480 against memcpy", "BM_BltStretchDouble", "BM_Memcpy"},
      {"mirrored 640x480 Blt against memcpy", "BM_BltMirrored", "BM_Memcpy"},
      {"24-bit 640x480 StretchDIBits against memcpy", "BM_StretchDIBits24", "BM_Memcpy"},
  };
}
