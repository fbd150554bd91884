// The SDL host without a display (SDL's dummy video and sound drivers): where the picture goes,
// which pictures are presented, which keys and window events become input, and the sound
// device's pull.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/sdl/picture_fit.h"
#include "platform/host/sdl/renderer_presenter.h"
#include "platform/host/sdl/sdl_host.h"
#include "platform/host/sdl/sdl_keys.h"
#include "platform/host/sdl/surface_presenter.h"
#include "platform/host/sdl/vsync_probe.h"
#include "tests/support/numbered_picture.h"

namespace {

using nl::host::InputEvent;
using nl::host::InputKind;
using nl::test::NumberedPicture;

// The screens the card meets, in device pixels (a phone of 390 x 844 CSS pixels at 3x is
// 1170 x 2532), and where the 640 x 480 picture goes on each.
struct ScreenCase {
  int outWidth, outHeight;
  nl::host::PictureFit expected;
};
const ScreenCase kScreens[] = {
    {640, 480, {0, 0, 640, 480, true}},
    {800, 600, {0, 0, 800, 600, false}},        // 1x would be 80 %: smooth to the full size
    {1280, 800, {106, 0, 1067, 800, false}},    // 1x would be 60 %
    {1366, 768, {171, 0, 1024, 768, false}},    // 1x would be 62 %
    {1920, 1080, {320, 60, 1280, 960, true}},   // 2x is 89 % of 2.25x
    {2560, 1440, {320, 0, 1920, 1440, true}},   // 3x exactly
    {1170, 2532, {0, 827, 1170, 878, false}},   // a phone upright: width decides
    {2532, 1170, {486, 0, 1560, 1170, false}},  // sideways: 2x would be 82 %
};

TEST(PictureFitTest, LargestFitAndAWholeFactorOnlyWhenItReaches85Percent) {
  const ScreenCase edges[] = {
      {752, 1000, {56, 260, 640, 480, true}},  // 1x is 85.1 %
      {753, 1000, {0, 217, 753, 565, false}},  // 1x is 84.99 %
      {1280, 1024, {0, 32, 1280, 960, true}},  // 2x, bars above and below
      {320, 240, {0, 0, 320, 240, false}},     // smaller: scaled down
      {1000, 400, {233, 0, 533, 400, false}},  // height decides
      {400, 1000, {0, 350, 400, 300, false}},  // width decides
      {0, 480, {0, 0, 0, 0, false}},
  };
  std::vector<ScreenCase> cases(std::begin(kScreens), std::end(kScreens));
  cases.insert(cases.end(), std::begin(edges), std::end(edges));
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.outWidth << "x" << c.outHeight);
    nl::host::PictureFit fit = nl::host::FitPicture(c.outWidth, c.outHeight, 640, 480);
    EXPECT_EQ(fit.x, c.expected.x);
    EXPECT_EQ(fit.y, c.expected.y);
    EXPECT_EQ(fit.width, c.expected.width);
    EXPECT_EQ(fit.height, c.expected.height);
    EXPECT_EQ(fit.wholeFactor, c.expected.wholeFactor);
  }
}

TEST(SdlKeysTest, KeysTheSystemReadsBecomeVirtualKeys) {
  struct Case {
    SDL_Keycode sdl;
    std::uint32_t vk;
  };
  const Case cases[] = {
      {SDLK_ESCAPE, 0x1B}, {SDLK_RETURN, 0x0D}, {SDLK_KP_ENTER, 0x0D}, {SDLK_SPACE, 0x20},
      {SDLK_LEFT, 0x25},   {SDLK_UP, 0x26},     {SDLK_RIGHT, 0x27},    {SDLK_DOWN, 0x28},
      {SDLK_a, 'A'},       {SDLK_z, 'Z'},       {SDLK_0, '0'},         {SDLK_9, '9'},
      {SDLK_F1, 0x70},     {SDLK_F12, 0x7B},    {SDLK_F13, 0},         {SDLK_CAPSLOCK, 0}};
  for (const Case& c : cases) EXPECT_EQ(nl::host::VirtualKeyFromSdl(c.sdl), c.vk) << c.sdl;
}

// Intervals in microseconds, repeated from a short pattern to 24 presents.
std::vector<std::chrono::nanoseconds> Intervals(std::initializer_list<int> pattern) {
  std::vector<std::chrono::nanoseconds> intervals;
  while (intervals.size() < 24) {
    for (int us : pattern) intervals.push_back(std::chrono::microseconds(us));
  }
  intervals.resize(24);
  return intervals;
}

TEST(VsyncProbeTest, OnlyASteadySixtyHertzBlankCounts) {
  struct Case {
    const char* what;
    std::vector<std::chrono::nanoseconds> intervals;
    bool real;
  };
  std::vector<std::chrono::nanoseconds> oneMissed = Intervals({16667});
  oneMissed[10] = std::chrono::microseconds(33333);
  const Case cases[] = {
      {"60 Hz display", Intervals({16660, 16670, 16675, 16655}), true},
      {"59.94 Hz display", Intervals({16683}), true},
      {"SDL's simulated vsync, 16 ms grid", Intervals({16010, 15990, 16005, 16100}), false},
      {"simulated, sleeps overshooting", Intervals({16000, 17000, 16000, 17000}), false},
      {"present does not wait", Intervals({120, 90, 150}), false},
      {"144 Hz display", Intervals({6944}), false},
      {"75 Hz display", Intervals({13333}), false},
      {"a missed blank while probing", oneMissed, false},
      {"no presents", {}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nl::host::LooksLikeRealVsync(c.intervals), c.real) << c.what;
  }
}

// The window surface on SDL's dummy video driver: its pixels are in memory, readable.
class SurfacePresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  }
  void TearDown() override {
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Opens a window of the given size and shows `picture` (rows `pitchPixels` apart) in it.
  void ShowIn(int width, int height, const std::vector<std::uint32_t>& picture, int pitchPixels) {
    window = SDL_CreateWindow("surface", 0, 0, width, height, 0);
    ASSERT_NE(window, nullptr);
    presenter.emplace(window);
    ASSERT_TRUE(presenter->Show(picture.data(), 640, 480, pitchPixels * 4, true));
    surface = SDL_GetWindowSurface(window);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGB888));
  }
  std::uint32_t At(int x, int y) const {
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFFu;
  }
  // The window's pixels, row after row, as they are now.
  std::vector<std::uint32_t> WindowPixels(int width, int height) const {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) pixels.push_back(At(x, y));
    }
    return pixels;
  }
  // How many of the window's pixels differ from `before` (WindowPixels of the same size).
  int DifferingFrom(const std::vector<std::uint32_t>& before, int width, int height) const {
    int differing = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) differing += At(x, y) != before[y * width + x];
    }
    return differing;
  }

  // In a 1280 x 1024 window, the pixels that differ from `picture` at 2x between 32 rows of black
  // bars above and below (the first five are reported).
  int WrongPixelsAt2x(const std::vector<std::uint32_t>& picture, int pitchPixels) {
    surface = SDL_GetWindowSurface(window);
    int wrong = 0;
    for (int y = 0; y < 1024; ++y) {
      for (int x = 0; x < 1280; ++x) {
        bool inside = y >= 32 && y < 992;
        std::uint32_t expected =
            inside ? picture[(y - 32) / 2 * pitchPixels + x / 2] & 0xFFFFFFu : 0u;
        if (At(x, y) != expected && ++wrong <= 5) {
          ADD_FAILURE() << "at " << x << "," << y << ": " << At(x, y) << " not " << expected;
        }
      }
    }
    return wrong;
  }

  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;
  std::optional<nl::host::SurfacePresenter> presenter;
};

TEST_F(SurfacePresenterTest, WholeFactorIsPixelExactWithBlackBars) {
  std::vector<std::uint32_t> picture = NumberedPicture(650);
  ShowIn(1280, 1024, picture, 650);  // 2x, 32 rows of bars above and below
  EXPECT_EQ(WrongPixelsAt2x(picture, 650), 0);
}

// After a whole picture, a few changed rows are drawn alone: the window shows the new picture
// pixel for pixel, bars included. A presenter that has shown nothing yet draws the picture whole.
TEST_F(SurfacePresenterTest, ChangedRowsAloneLeaveTheWindowPixelExact) {
  std::vector<std::uint32_t> picture = NumberedPicture(650);
  ShowIn(1280, 1024, picture, 650);
  for (int y = 200; y < 240; ++y) {
    for (int x = 0; x < 640; ++x) picture[y * 650 + x] = 0x00FF8000u;
  }
  ASSERT_TRUE(presenter->ShowRows(picture.data(), 640, 480, 650 * 4, 200, 240));
  EXPECT_EQ(WrongPixelsAt2x(picture, 650), 0);

  std::vector<std::uint32_t> other = NumberedPicture(650, 0x00ABCDEFu);
  nl::host::SurfacePresenter fresh(window);
  ASSERT_TRUE(fresh.ShowRows(other.data(), 640, 480, 650 * 4, 200, 240));
  EXPECT_EQ(WrongPixelsAt2x(other, 650), 0) << "a fresh presenter";
}

// Scaled smoothly (1366 x 768: 1024 x 768 between bars), a few changed rows drawn alone leave the
// window as the new picture shown whole leaves it.
TEST_F(SurfacePresenterTest, ChangedRowsAloneAtASmoothFitEqualTheWholePicture) {
  std::vector<std::uint32_t> picture = NumberedPicture(650);
  ShowIn(1366, 768, picture, 650);
  for (int y = 200; y < 240; ++y) {
    for (int x = 0; x < 640; ++x) picture[y * 650 + x] = 0x00FF8000u ^ static_cast<unsigned>(x);
  }
  ASSERT_TRUE(presenter->ShowRows(picture.data(), 640, 480, 650 * 4, 200, 240));
  const std::vector<std::uint32_t> rowsAlone = WindowPixels(1366, 768);
  ASSERT_TRUE(presenter->Show(picture.data(), 640, 480, 650 * 4, true));
  EXPECT_EQ(DifferingFrom(rowsAlone, 1366, 768), 0);
}

// A band of half-transparent black across the lower part of the scaled picture, made for each
// size it is asked for; its serial is the test's to change.
class BandOverlay final : public nl::host::PictureOverlay {
 public:
  static constexpr int kRows = 100;
  std::uint64_t Serial() const override { return serial; }
  nl::host::OverlayPicture Over(int width, int height) override {
    ++drawn;
    pixels.assign(static_cast<std::size_t>(width) * kRows, 0x80000000u);
    return {pixels.data(), 0, height - 2 * kRows, width, kRows};
  }
  // What a pixel of the picture becomes under the band.
  static std::uint32_t Under(std::uint32_t pixel) {
    auto channel = [pixel](int shift) { return (((pixel >> shift) & 0xFF) * 127 + 127) / 255; };
    return channel(16) << 16 | channel(8) << 8 | channel(0);
  }
  std::uint64_t serial = 1;
  int drawn = 0;  // times asked for
  std::vector<std::uint32_t> pixels;
};

// With an overlay, the window shows it blended once over the scaled picture, also after changed
// rows under it and beside it were drawn alone, and the picture handed in is left as it was.
TEST_F(SurfacePresenterTest, OverlayIsBlendedOnceOverTheScaledPicture) {
  std::vector<std::uint32_t> picture = NumberedPicture(650);
  const std::vector<std::uint32_t> handedIn = picture;
  window = SDL_CreateWindow("surface", 0, 0, 1280, 1024, 0);
  ASSERT_NE(window, nullptr);
  BandOverlay band;
  presenter.emplace(window);
  presenter->SetOverlay(&band);
  ASSERT_TRUE(presenter->Show(picture.data(), 640, 480, 650 * 4, true));
  EXPECT_EQ(picture, handedIn);
  surface = SDL_GetWindowSurface(window);
  // The picture at 2x from row 32; the band over its rows 760 to 860, window rows 792 to 892.
  auto expectWindow = [&](const char* after) {
    int wrong = 0;
    for (int y = 32; y < 992; y += 3) {
      for (int x = 0; x < 1280; x += 7) {
        const std::uint32_t shown = picture[(y - 32) / 2 * 650 + x / 2];
        const bool underBand = y >= 792 && y < 892;
        const std::uint32_t expected = underBand ? BandOverlay::Under(shown) : shown;
        if (At(x, y) != expected && ++wrong <= 3) {
          ADD_FAILURE() << after << ": at " << x << "," << y << ": " << At(x, y) << " not "
                        << expected;
        }
      }
    }
  };
  expectWindow("shown whole");
  for (int y = 400; y < 420; ++y) {  // under the band
    for (int x = 0; x < 640; ++x) picture[y * 650 + x] = 0x00FF8000u;
  }
  ASSERT_TRUE(presenter->ShowRows(picture.data(), 640, 480, 650 * 4, 400, 420));
  expectWindow("rows under the band");
  for (int y = 100; y < 120; ++y) {  // above it
    for (int x = 0; x < 640; ++x) picture[y * 650 + x] = 0x000080FFu;
  }
  ASSERT_TRUE(presenter->ShowRows(picture.data(), 640, 480, 650 * 4, 100, 120));
  expectWindow("rows above the band");
}

// Scaled smoothly (1366 x 768), changed rows under the overlay drawn alone leave the window as the
// picture shown whole under the same overlay leaves it.
TEST_F(SurfacePresenterTest, OverlayOverChangedRowsAtASmoothFitEqualsTheWholePicture) {
  std::vector<std::uint32_t> picture = NumberedPicture(650);
  window = SDL_CreateWindow("surface", 0, 0, 1366, 768, 0);
  ASSERT_NE(window, nullptr);
  BandOverlay band;
  presenter.emplace(window);
  presenter->SetOverlay(&band);
  ASSERT_TRUE(presenter->Show(picture.data(), 640, 480, 650 * 4, true));
  surface = SDL_GetWindowSurface(window);
  for (int y = 350; y < 360; ++y) {  // window rows 560 to 576: into the band, rows 568 to 668
    for (int x = 0; x < 640; ++x) picture[y * 650 + x] = 0x00FF8000u ^ static_cast<unsigned>(x);
  }
  ASSERT_TRUE(presenter->ShowRows(picture.data(), 640, 480, 650 * 4, 350, 360));
  const std::vector<std::uint32_t> rowsAlone = WindowPixels(1366, 768);
  ASSERT_TRUE(presenter->Show(picture.data(), 640, 480, 650 * 4, true));
  EXPECT_EQ(DifferingFrom(rowsAlone, 1366, 768), 0);
}

TEST_F(SurfacePresenterTest, SmallerWindowScalesDownInsideItsBars) {
  std::vector<std::uint32_t> white(640 * 480, 0xFFFFFFu);
  ShowIn(1000, 400, white, 640);  // 533 x 400 at x = 233
  EXPECT_EQ(At(232, 200), 0u);
  EXPECT_EQ(At(233 + 533, 200), 0u);
  EXPECT_EQ(At(233, 0), 0xFFFFFFu);
  EXPECT_EQ(At(233 + 532, 399), 0xFFFFFFu);
  EXPECT_EQ(At(500, 200), 0xFFFFFFu);
}

// Each presenter on each screen of the table, on SDL's dummy driver: the picture fills the rule's
// rectangle and nothing else; a whole factor shows every pixel as a sharp square in its place,
// other sizes show the picture smoothly scaled.
enum class PresenterKind { Surface, Renderer };

class PresenterScreenTest : public ::testing::TestWithParam<PresenterKind> {
 protected:
  static constexpr std::uint32_t kRed = 0xFF0000u, kBlue = 0x0000FFu;

  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) picture[y * 640 + x] = (x + y) % 2 == 0 ? kRed : kBlue;
    }
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

  // The window's pixels after the presenter showed the picture in a window of this size.
  std::vector<std::uint32_t> Shown(int width, int height,
                                   nl::host::PictureOverlay* overlay = nullptr) {
    std::vector<std::uint32_t> shown(static_cast<std::size_t>(width) * height);
    SDL_Window* window = SDL_CreateWindow("screen", 0, 0, width, height, 0);
    if (window == nullptr) {
      ADD_FAILURE() << SDL_GetError();
      return shown;
    }
    if (GetParam() == PresenterKind::Surface) {
      nl::host::SurfacePresenter presenter(window);
      presenter.SetOverlay(overlay);
      EXPECT_TRUE(presenter.Show(picture.data(), 640, 480, 640 * 4, true));
      SDL_Surface* surface = SDL_GetWindowSurface(window);
      for (int y = 0; y < height; ++y) {
        std::memcpy(&shown[static_cast<std::size_t>(y) * width],
                    static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch,
                    static_cast<std::size_t>(width) * 4);
      }
    } else {
      SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
      EXPECT_NE(renderer, nullptr) << SDL_GetError();
      if (renderer != nullptr) {
        nl::host::RendererPresenter presenter(renderer);  // owns the renderer
        presenter.SetOverlay(overlay);
        EXPECT_TRUE(presenter.Show(picture.data(), 640, 480, 640 * 4, true));
        EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, shown.data(),
                                       width * 4),
                  0)
            << SDL_GetError();
      }
    }
    SDL_DestroyWindow(window);
    for (std::uint32_t& pixel : shown) pixel &= 0xFFFFFFu;
    return shown;
  }

  std::vector<std::uint32_t> picture = std::vector<std::uint32_t>(640 * 480);
};

TEST_P(PresenterScreenTest, PictureFillsTheRulesRectangleSharpOnlyAtAWholeFactor) {
  for (const ScreenCase& c : kScreens) {
    SCOPED_TRACE(testing::Message() << c.outWidth << "x" << c.outHeight);
    const nl::host::PictureFit& fit = c.expected;
    std::vector<std::uint32_t> shown = Shown(c.outWidth, c.outHeight);
    int barsNotBlack = 0, insideBlack = 0, misplaced = 0, blended = 0;
    for (int y = 0; y < c.outHeight; ++y) {
      for (int x = 0; x < c.outWidth; ++x) {
        std::uint32_t pixel = shown[static_cast<std::size_t>(y) * c.outWidth + x];
        bool inside = x >= fit.x && x < fit.x + fit.width && y >= fit.y && y < fit.y + fit.height;
        if (!inside) {
          barsNotBlack += pixel != 0;
          continue;
        }
        insideBlack += pixel == 0;
        blended += pixel != kRed && pixel != kBlue;
        if (fit.wholeFactor) {
          int factor = fit.width / 640;
          misplaced += pixel != picture[(y - fit.y) / factor * 640 + (x - fit.x) / factor];
        }
      }
    }
    EXPECT_EQ(barsNotBlack, 0);
    EXPECT_EQ(insideBlack, 0);
    EXPECT_EQ(misplaced, 0);
    if (fit.wholeFactor) {
      EXPECT_EQ(blended, 0) << "sharp pixels";
    } else {
      EXPECT_GT(blended, fit.width * fit.height / 4) << "smooth scaling";
    }
  }
}

// Both presenters lay the overlay over the scaled picture where it says, and only there (the
// renderer blends as SDL does: within one step of each channel).
TEST_P(PresenterScreenTest, OverlayLiesOverItsRowsOfTheScaledPicture) {
  BandOverlay band;
  const std::vector<std::uint32_t> shown = Shown(1280, 960, &band);  // 2x, no bars
  int wrong = 0;
  for (int y = 0; y < 960; ++y) {
    for (int x = 0; x < 1280; ++x) {
      const std::uint32_t under = picture[y / 2 * 640 + x / 2];
      const bool inBand = y >= 960 - 2 * BandOverlay::kRows && y < 960 - BandOverlay::kRows;
      const std::uint32_t expected = inBand ? BandOverlay::Under(under) : under;
      const std::uint32_t pixel = shown[static_cast<std::size_t>(y) * 1280 + x];
      bool near = true;
      for (int shift : {0, 8, 16}) {
        near = near && std::abs(static_cast<int>((pixel >> shift) & 0xFF) -
                                static_cast<int>((expected >> shift) & 0xFF)) <= 1;
      }
      if (!near && ++wrong <= 3) ADD_FAILURE() << "at " << x << "," << y << ": " << pixel;
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(BothPresenters, PresenterScreenTest,
                         ::testing::Values(PresenterKind::Surface, PresenterKind::Renderer),
                         [](const auto& info) {
                           return info.param == PresenterKind::Surface ? "Surface" : "Renderer";
                         });

class SdlHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(host.Start());
  }
  void TearDown() override { host.Finish(0); }

  std::vector<InputEvent> Poll() {
    std::vector<InputEvent> events;
    InputEvent event;
    while (host.PollInput(event)) events.push_back(event);
    return events;
  }

  static void Push(Uint32 type, SDL_Keycode key = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
  }

  static void PushWindowEvent(Uint8 which, int data1, int data2) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = which;
    event.window.data1 = data1;
    event.window.data2 = data2;
    SDL_PushEvent(&event);
  }

  nl::host::SdlHost host;
};

TEST_F(SdlHostTest, KeysCloseAndWindowChangesBecomeInput) {
  nl::host::WindowRequest request;
  request.title = "Nopa Lum!";
  ASSERT_TRUE(host.OpenWindow(request));
  std::vector<std::uint32_t> picture(640 * 480, 0x00FF00FFu);
  host.Present(picture.data(), 640, 480, 640 * 4);
  Poll();  // whatever the driver reported about the new window

  Push(SDL_KEYDOWN, SDLK_F13);  // no virtual key: dropped
  Push(SDL_KEYDOWN, SDLK_ESCAPE);
  Push(SDL_KEYUP, SDLK_ESCAPE);
  PushWindowEvent(SDL_WINDOWEVENT_MOVED, 30, 40);
  PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
  PushWindowEvent(SDL_WINDOWEVENT_ENTER, 0, 0);  // not for the system
  Push(SDL_QUIT);
  std::vector<InputEvent> events = Poll();
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].kind, InputKind::KeyDown);
  EXPECT_EQ(events[0].virtualKey, 0x1Bu);
  EXPECT_EQ(events[1].kind, InputKind::KeyUp);
  EXPECT_EQ(events[1].virtualKey, 0x1Bu);
  EXPECT_EQ(events[2].kind, InputKind::Moved);
  EXPECT_EQ(events[2].x, 30);
  EXPECT_EQ(events[2].y, 40);
  EXPECT_EQ(events[3].kind, InputKind::Resized);
  EXPECT_EQ(events[3].width, 800);
  EXPECT_EQ(events[3].height, 600);
  EXPECT_EQ(events[4].kind, InputKind::CloseRequest);
}

TEST_F(SdlHostTest, IdenticalPicturesArePresentedOnceUntilTheWindowLosesItsContents) {
  ASSERT_TRUE(host.OpenWindow(nl::host::WindowRequest{}));
  std::vector<std::uint32_t> still = NumberedPicture();
  std::vector<std::uint32_t> moved = NumberedPicture(640, 1);
  auto presentations = [&](const std::vector<std::uint32_t>& picture, int times) {
    for (int i = 0; i < times; ++i) host.Present(picture.data(), 640, 480, 640 * 4);
    return host.Count().presented;
  };
  ASSERT_EQ(presentations(still, 1), 1u);  // the first picture of a window
  Poll();                                  // whatever the driver reported about the new window
  std::uint64_t first = presentations(still, 1);

  EXPECT_EQ(presentations(still, 5), first) << "a still picture";
  EXPECT_EQ(presentations(moved, 1), first + 1) << "a changed picture";
  EXPECT_EQ(presentations(moved, 3), first + 1) << "still again";
  PushWindowEvent(SDL_WINDOWEVENT_EXPOSED, 0, 0);
  Poll();
  EXPECT_EQ(presentations(moved, 2), first + 2) << "exposed: presented once more";
  PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
  Poll();
  EXPECT_EQ(presentations(moved, 2), first + 3) << "resized: presented once more";
  PushWindowEvent(SDL_WINDOWEVENT_MOVED, 10, 10);
  Poll();
  EXPECT_EQ(presentations(moved, 1), first + 3) << "moved: nothing to draw again";
  EXPECT_EQ(host.Count().frames, 16u);  // every Present counts as a frame, shown or not
}

// A changed overlay presents a still picture again, under the new overlay, also while the system
// waits between frames.
TEST_F(SdlHostTest, AChangedOverlayPresentsAStillPictureAgain) {
  BandOverlay band;
  host.SetOverlay(&band);
  ASSERT_TRUE(host.OpenWindow(nl::host::WindowRequest{}));
  std::vector<std::uint32_t> still = NumberedPicture();
  host.Present(still.data(), 640, 480, 640 * 4);
  Poll();  // whatever the driver reported about the new window
  host.Present(still.data(), 640, 480, 640 * 4);
  const std::uint64_t first = host.Count().presented;
  host.Present(still.data(), 640, 480, 640 * 4);
  EXPECT_EQ(host.Count().presented, first) << "the same overlay";
  ++band.serial;
  host.Present(still.data(), 640, 480, 640 * 4);
  EXPECT_EQ(host.Count().presented, first + 1) << "a changed overlay";

  // While the system waits without presenting (Idle), a changed overlay is drawn at once, once.
  const int drawn = band.drawn;
  host.Idle();
  EXPECT_EQ(band.drawn, drawn) << "an unchanged overlay while waiting";
  ++band.serial;
  host.Idle();
  host.Idle();
  EXPECT_EQ(band.drawn, drawn + 1) << "a changed overlay while waiting";
  host.Present(still.data(), 640, 480, 640 * 4);
  EXPECT_EQ(host.Count().presented, first + 1) << "already shown while waiting";

  host.SetOverlay(nullptr);
  host.Present(still.data(), 640, 480, 640 * 4);
  EXPECT_EQ(host.Count().presented, first + 2) << "no overlay any more";
}

struct CountingPull {
  std::atomic<std::uint64_t> frames{0};
  static void Pull(void* user, float* out, std::uint32_t count) {
    std::fill_n(out, 2 * count, 0.0f);
    static_cast<CountingPull*>(user)->frames += count;
  }
};

bool WaitForPull(const CountingPull& pull, std::uint64_t beyond) {
  for (int i = 0; i < 400 && pull.frames <= beyond; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return pull.frames > beyond;
}

TEST_F(SdlHostTest, SoundDeviceIsPulledFromItsThread) {
  CountingPull pull;
  ASSERT_TRUE(host.OpenAudio(&CountingPull::Pull, &pull));
  EXPECT_FALSE(host.OpenAudio(&CountingPull::Pull, &pull));  // one device at a time
  ASSERT_TRUE(WaitForPull(pull, 0));
  EXPECT_TRUE(WaitForPull(pull, pull.frames));  // and keeps being pulled
  host.CloseAudio();
}

TEST_F(SdlHostTest, NoSoundDeviceWhenTheDriverIsMissing) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  CountingPull pull;
  EXPECT_FALSE(host.OpenAudio(&CountingPull::Pull, &pull));
}

// With no display to reach, SDL would pick a driver that draws into memory and the card would
// play unseen: the host does not start, and says why in one line that names the display it tried
// (the libraries' own complaints while SDL looks for a display stay off stderr). Asked for by
// name, that driver is taken.
TEST(SdlHostStart, NoScreenToReachIsAFailureUnlessTheMemoryDriverWasAskedFor) {
  ::unsetenv("SDL_VIDEODRIVER");
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("XDG_RUNTIME_DIR");    // the Wayland library complains of it at every attempt
  ::setenv("DISPLAY", ":4093", 1);  // no X server there
  testing::internal::CaptureStderr();
  {
    nl::host::SdlHost host;
    EXPECT_FALSE(host.Start());
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "Cannot start the display: no screen could be reached at DISPLAY=:4093\n");
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "SDL's video was left running";

  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  nl::host::SdlHost host;
  EXPECT_TRUE(host.Start());
  host.Finish(0);
}

}  // namespace
