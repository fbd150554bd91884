// The greeting picture's time, native: reading the card's fonts (once per program), laying out
// and rendering the default greeting, a full Latin one, an Arabic and Hebrew one, and one with a
// 300-character message. The page's preview must follow a key within 100 ms; the ratios show
// what drawing adds to the layout.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/support/ratio_main.h"
#include "programs/greeting/greeting.h"
#include "programs/greeting/greeting_layout.h"

namespace {

using namespace nl::greeting;

const FontSet& Fonts() {
  // The static is set on the first call and lives until the program ends, so the returned
  // reference stays valid. If opening gave something other than a FontSet, std::get throws.
  static const auto fonts = FontSet::Open(FolderList(NL_GREETING_FONT_DIRS));
  return std::get<FontSet>(fonts);
}

// This greeting is the common yardstick: its rendering appears in all three ratios.
const Greeting kLatin = {"", "Zoë Łukasiewicz-Ørsted",
                         "Je te souhaite une merveilleuse journée, pleine de rires, de gâteau et "
                         "de surprises. Que cette nouvelle année t'apporte joie et santé !",
                         "Amélie & Jürgen"};
// The last field mixes Hebrew with a Latin word in parentheses, so a single line runs in both
// directions.
const Greeting kArabic = {"عيد ميلاد سعيد", "محمد عبد الله",
                          "كل عام وأنت بخير يا صديقي العزيز، أتمنى لك سنة مليئة بالفرح والنجاح.",
                          "שרה (Sarah)"};

Greeting LongMessage() {
  std::string message;
  while (message.size() < 300) message += "Lorem ipsum dolor sit amet, consectetur adipiscing. ";
  // The phrase is 52 characters, so six copies make 312 and the cut drops the last 12. The text is
  // plain ASCII, so bytes equal characters; with accented letters the cut could split one in two.
  message.resize(300);
  return {"", "Maximiliana Wilhelmina Charlotte Augustaa", message, "Jean-Baptiste Poquelin"};
}

// The background and the output vector are made outside the loop, so the timing leaves out
// building the background. RenderGreeting's result tests true when it fails, which ends the
// benchmark with an error.
void Render(benchmark::State& state, const Greeting& greeting) {
  const std::vector<std::uint32_t> background(kPictureWidth * kPictureHeight, 0xF8B890);
  std::vector<std::uint32_t> picture;
  for (auto _ : state) {
    if (RenderGreeting(Fonts(), background, greeting, picture)) {
      state.SkipWithError("the greeting does not render");
      return;
    }
    benchmark::DoNotOptimize(picture.data());
  }
}

void BM_OpenFonts(benchmark::State& state) {
  for (auto _ : state) {
    // This opens the fonts directly because Fonts() would read them once and then only hand back
    // the same set.
    auto fonts = FontSet::Open(FolderList(NL_GREETING_FONT_DIRS));
    benchmark::DoNotOptimize(&fonts);
  }
}
void BM_LayOutLatin(benchmark::State& state) {
  for (auto _ : state) {
    auto layout = LayOutGreeting(Fonts(), kLatin);
    benchmark::DoNotOptimize(&layout);
  }
}
void BM_RenderDefault(benchmark::State& state) {
  Render(state, Greeting{});
}
void BM_RenderLatin(benchmark::State& state) {
  Render(state, kLatin);
}
void BM_RenderArabicHebrew(benchmark::State& state) {
  Render(state, kArabic);
}
void BM_Render300Characters(benchmark::State& state) {
  // The message is built once, before Render starts its loop, and the temporary lives until Render
  // returns.
  Render(state, LongMessage());
}

BENCHMARK(BM_OpenFonts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayOutLatin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderLatin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderArabicHebrew)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render300Characters)->Unit(benchmark::kMillisecond);

}  // namespace

// Rendering includes the layout, so the first ratio less 1 is the share that drawing adds: a ratio
// of 3 would mean drawing takes twice as long as layout. Opening the fonts and the default
// greeting are reported only as times.
std::vector<nl::bench::RatioReporter::Ratio> nl::bench::RatiosToReport() {
  return {
      {"full Latin greeting rendered against laid out only", "BM_RenderLatin", "BM_LayOutLatin"},
      {"Arabic and Hebrew against Latin", "BM_RenderArabicHebrew", "BM_RenderLatin"},
      {"300-character message against a short one", "BM_Render300Characters", "BM_RenderLatin"},
  };
}
