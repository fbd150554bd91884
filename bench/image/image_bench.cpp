// The cost of loading the card's pictures into surfaces (the JPEG backgrounds through LoadJPG,
// the PNG frames and overlays through LoadPNG) against decoding the same files with libjpeg and
// libpng alone into memory, in one run. Prints loading / bare decoding. The bare decoders, like
// the loaders, decode each file into memory of its own.
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/ratio_main.h"
#include "engine/bitmap.h"
#include "engine/display.h"
#include "engine/sprite.h"
#include "platform/host/headless/headless_host.h"
#include "platform/runtime/installed_host.h"
#include "tests/support/reference_jpeg.h"

#include <png.h>

namespace {

// Paths of the card's pictures sorted by format, since each format goes through its own loader and
// its own bare decoder.
struct PictureSet {
  std::vector<std::string> jpegs, pngs;
};

PictureSet CardPictures() {
  PictureSet set;
  // Looks at the folder itself, not its subfolders. The order of the entries is unspecified, so
  // nothing here may depend on which PNG becomes which frame.
  for (const auto& entry : std::filesystem::directory_iterator(NL_SOURCE_DIR "/card/Artworks")) {
    std::string ext = entry.path().extension().string();
    // Lower-casing lets ".JPG" match as well. The cast to unsigned char is needed because
    // std::tolower is undefined for negative char values.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".jpg") set.jpegs.push_back(entry.path().string());
    if (ext == ".png") set.pngs.push_back(entry.path().string());
  }
  return set;
}

void BM_LoadIntoSurfaces(benchmark::State& state) {
  const PictureSet set = CardPictures();
  nl::host::HeadlessHost host;
  nl::runtime::InstallHost(&host);
  // Fills the global that CreateSurfaceFromJPG hands to LoadJPG, so it must come before the first
  // load. It stays outside the timed loop, as setup is not part of the loading cost.
  DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&directDraw), IID_IDirectDraw7, nullptr);
  for (auto _ : state) {
    for (const std::string& path : set.jpegs) {
      // Declared inside the loop so that the surface is released after each file; creation and
      // release are both timed.
      QN_CBitmap bitmap;
      bitmap.CreateSurfaceFromJPG(path.c_str());
    }
    QN_CSprite sprite;
    for (std::size_t i = 0; i < set.pngs.size(); ++i) {
      sprite.LoadFrame(static_cast<DWORD>(i), set.pngs[i].c_str());
    }
    // A skipped picture would make loading look cheaper than it is. The reporter ignores runs
    // marked with an error, so no ratio is printed then.
    if (sprite.frameCount != set.pngs.size()) state.SkipWithError("a frame did not load");
    sprite.DestroyFrames();
  }
  state.counters["files"] = static_cast<double>(set.jpegs.size() + set.pngs.size());
  // Teardown mirrors the setup: the DirectDraw object goes first, then the host is uninstalled
  // before the local it points to is destroyed.
  directDraw->Release();
  directDraw = nullptr;
  nl::runtime::InstallHost(nullptr);
}

// The same transforms as the loader asks for, into one block of rows.
std::vector<png_byte> DecodePngAlone(const std::string& path) {
  std::vector<png_byte> pixels;
  std::vector<png_bytep> rows;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports a decoding error by jumping back here with a nonzero value, which skips to the
  // cleanup below. Both vectors are declared above this point, so the jump passes over no
  // destructor.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_strip_16(png);
    // Must follow the transform requests: only then does png_get_rowbytes give the size of the
    // converted rows, on which the buffer is sized.
    png_read_update_info(png, info);
    const png_size_t rowBytes = png_get_rowbytes(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    pixels.resize(rowBytes * height);
    rows.resize(height);
    // Points each row into the one block: with 1920 bytes per row (640 pixels of 3 bytes), row 2
    // starts at byte 3840. The block must not be resized after this.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + y * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, info);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return pixels;
}

void BM_DecodeAlone(benchmark::State& state) {
  const PictureSet set = CardPictures();
  for (auto _ : state) {
    for (const std::string& path : set.jpegs)
      benchmark::DoNotOptimize(nl::test::ReferenceDecodeJpeg(path).samples.data());
    // The returned vector lives until the end of the statement, so its memory is allocated and
    // freed within the timed loop for each file.
    for (const std::string& path : set.pngs) benchmark::DoNotOptimize(DecodePngAlone(path).data());
  }
  state.counters["files"] = static_cast<double>(set.jpegs.size() + set.pngs.size());
}

BENCHMARK(BM_LoadIntoSurfaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAlone)->Unit(benchmark::kMillisecond);

}  // namespace

// The names must match the benchmark functions registered above, as they are the keys the reporter
// looks up. Times of 50 ms and 40 ms would print 1.250, just within the aim.
std::vector<nl::bench::RatioReporter::Ratio> nl::bench::RatiosToReport() {
  return {{"loading the card's pictures into surfaces, against decoding them alone (aim: <= 1.25)",
           "BM_LoadIntoSurfaces", "BM_DecodeAlone"}};
}
