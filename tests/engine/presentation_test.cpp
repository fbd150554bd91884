// Frame presentation on the headless host: full screen (copy and flip) and windowed (stretched
// into the client rectangle) presentation, the frame overlay, every presentation failure, the
// message pump, and the process ending from inside the pump.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/bitmap.h"
#include "platform/ddraw/objects.h"
#include "platform/gdi/gdi.h"
#include "platform/win32/win32.h"
#include "tests/engine/display_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/frame_capture.h"

namespace {

using nl::ddraw::Self;

// Quadrant colours of the test picture.
constexpr std::uint32_t kTopLeft = 0x00FF0000;
constexpr std::uint32_t kTopRight = 0x0000FF00;
constexpr std::uint32_t kBottomLeft = 0x000000FF;
constexpr std::uint32_t kBottomRight = 0x00FFFF00;

// Fills a bitmap with four coloured quadrants, through the device-context path the loaders use.
void PaintQuadrants(QN_CBitmap& bitmap) {
  // A positive biHeight makes the bitmap bottom-up, so the first two values are the bottom row and
  // the last two the top row. Listing the top row first would turn the picture upside down.
  const std::uint32_t bottomUp[4] = {kBottomLeft, kBottomRight, kTopLeft, kTopRight};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 2;
  info.bmiHeader.biHeight = 2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC dc = nullptr;
  ASSERT_EQ(bitmap.surface->GetDC(&dc), DD_OK);
  // The 2 by 2 source is stretched over the whole bitmap, so each source pixel becomes a quadrant:
  // 320 by 240 pixels in a 640 by 480 picture.
  StretchDIBits(dc, 0, 0, bitmap.srcRect.right, bitmap.srcRect.bottom, 0, 0, 2, 2, bottomUp, &info,
                DIB_RGB_COLORS, SRCCOPY);
  // DirectDraw keeps the surface locked while its device context is out, so it has to go back
  // before the bitmap can be blitted.
  ASSERT_EQ(bitmap.surface->ReleaseDC(dc), DD_OK);
}

using nl::test::CapturedFrame;

// Adds a painted picture, the captured frames and a mark in the trace to the display fixture. A
// test calls Start, then UpdateError or the pump, and checks only what happened after the mark.
class PresentationTest : public EngineDisplayTest {
 protected:
  void SetUp() override {
    EngineDisplayTest::SetUp();
    nl::test::CaptureFrames(host, frames);
  }

  // Init, then a picture of the given size painted in quadrants; the trace starts after both.
  void Start(DWORD flags, DWORD pictureWidth = 640, DWORD pictureHeight = 480) {
    ASSERT_EQ(InitError(flags), "");
    picture->CreateBlank(pictureWidth, pictureHeight);
    PaintQuadrants(*picture);
    MSG msg;
    // Messages left over from Init are thrown away, so the "message" events and the pump tests see
    // only what the test itself posts.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    frames.clear();
    // Events still in the stream's buffer are written out before they are counted, or they would
    // later pass for events of the test.
    std::fflush(trace);
    traceStart = Trace().size();
  }

  // The trace events written since Start.
  std::vector<nl::test::TraceEvent> Since(const std::string& name) {
    // The mark counts events of every name, so the older ones must be cut off before the list is
    // filtered by name.
    auto all = Trace();
    all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(traceStart));
    return nl::test::EventsNamed(all, name);
  }

  std::string UpdateError(QN_CBitmap* bitmap) {
    try {
      display->UpdateDisplay(bitmap);
    } catch (const QN_Error& error) {
      return error.message;
    }
    return "";
  }

  // Without the explicit reset the picture would live until the fixture object is destroyed, which
  // is after the base TearDown has shut the display down.
  void TearDown() override {
    picture.reset();  // before the display object goes
    EngineDisplayTest::TearDown();
  }

  static int Id(IDirectDrawSurface7* surface) { return Self(surface).id; }

  std::unique_ptr<QN_CBitmap> picture = std::make_unique<QN_CBitmap>();
  std::vector<CapturedFrame> frames;
  std::size_t traceStart = 0;
};

// Samples the middle of each quadrant, away from the seams where stretching could mix colours:
// (160, 120), (480, 120), (160, 360) and (480, 360) for a frame of 640 by 480. The last pixel
// shows that the picture reaches the far corner.
void ExpectQuadrants(const CapturedFrame& frame) {
  const int w = frame.width, h = frame.height;
  EXPECT_EQ(frame.At(w / 4, h / 4), kTopLeft);
  EXPECT_EQ(frame.At(3 * w / 4, h / 4), kTopRight);
  EXPECT_EQ(frame.At(w / 4, 3 * h / 4), kBottomLeft);
  EXPECT_EQ(frame.At(3 * w / 4, 3 * h / 4), kBottomRight);
  EXPECT_EQ(frame.At(w - 1, h - 1), kBottomRight);
}

TEST_F(PresentationTest, FullScreenCopiesTheBitmapToTheBackBufferAndFlips) {
  Start(QN_FULLSCREEN);

  EXPECT_EQ(UpdateError(picture.get()), "");

  auto copies = Since("bltfast");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].Int("dst"), Id(backBuffer));
  EXPECT_EQ(copies[0].Int("src"), Id(picture->surface));
  EXPECT_EQ(copies[0].Ints("dstRect"), (std::vector<std::int64_t>{0, 0, 640, 480}));
  // For BltFast, 0 is DDBLTFAST_NOCOLORKEY: a plain copy in which no colour is transparent.
  EXPECT_EQ(copies[0].Int("flags"), 0);
  EXPECT_EQ(Since("flip").size(), 1u);
  EXPECT_TRUE(Since("blt").empty());
  EXPECT_EQ(display->frameCount, 1u);
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_EQ(frames[0].width, 640);
  ExpectQuadrants(frames[0]);
}

TEST_F(PresentationTest, FullScreenWithoutBitmapOnlyFlips) {
  Start(QN_FULLSCREEN);

  // Without a bitmap nothing is copied, yet each call still flips and counts as a frame.
  EXPECT_EQ(UpdateError(nullptr), "");
  EXPECT_EQ(UpdateError(nullptr), "");

  EXPECT_TRUE(Since("bltfast").empty());
  EXPECT_EQ(Since("flip").size(), 2u);
  EXPECT_EQ(display->frameCount, 2u);
  EXPECT_EQ(frames.size(), 2u);
}

TEST_F(PresentationTest, OverlayIsDrawnOnTheBitmapWithoutCoveringIt) {
  Start(QN_FULLSCREEN | QN_SHOWFPS);

  EXPECT_EQ(UpdateError(picture.get()), "");

  ASSERT_EQ(frames.size(), 1u);
  // Ten blanks on a transparent background leave the corner of the picture as it was.
  for (int y = 0; y < 24; ++y) {
    // ASSERT_EQ ends the test at the first wrong pixel; otherwise a covered corner could report up
    // to 2400 failures.
    for (int x = 0; x < 100; ++x) ASSERT_EQ(frames[0].At(x, y), kTopLeft) << x << "," << y;
  }
  ExpectQuadrants(frames[0]);
  EXPECT_EQ(display->frameCount, 1u);
}

TEST_F(PresentationTest, OverlayWithoutBitmapThrowsAfterThePumpAndBeforePresenting) {
  Start(QN_FULLSCREEN | QN_SHOWFPS);
  // The posted message is the evidence for the order: it is dispatched although the call throws,
  // so the pump runs before the overlay needs its bitmap.
  PostMessageA(display->hwnd, WM_USER, 7, 0);

  EXPECT_EQ(UpdateError(nullptr), "QN_ShowFPS : Null Referenced QN_CBitmap *btm");

  auto dispatched = Since("message");
  ASSERT_EQ(dispatched.size(), 1u);
  EXPECT_EQ(dispatched[0].Int("msg"), WM_USER);
  EXPECT_TRUE(Since("flip").empty());
  EXPECT_TRUE(frames.empty());
  EXPECT_EQ(display->frameCount, 0u);
}

TEST_F(PresentationTest, WindowedStretchesTheBitmapIntoTheClientRectangle) {
  Start(0, 64, 48);
  const RECT client = display->clientRect;
  // The picture must be narrower than the client area, or the test would pass without any
  // stretching.
  ASSERT_GT(client.right - client.left, 64);

  EXPECT_EQ(UpdateError(picture.get()), "");

  auto blits = Since("blt");
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0].Int("dst"), Id(primarySurface));
  EXPECT_EQ(blits[0].Int("src"), Id(picture->surface));
  EXPECT_EQ(blits[0].Ints("srcRect"), (std::vector<std::int64_t>{0, 0, 64, 48}));
  EXPECT_EQ(blits[0].Int("flags"), 0);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].width, client.right - client.left);
  EXPECT_EQ(frames[0].height, client.bottom - client.top);
  ExpectQuadrants(frames[0]);
  EXPECT_EQ(display->frameCount, 1u);
}

TEST_F(PresentationTest, WindowedWithoutBitmapStretchesTheBackBuffer) {
  Start(0);

  EXPECT_EQ(UpdateError(nullptr), "");

  auto blits = Since("blt");
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0].Int("dst"), Id(primarySurface));
  // With no bitmap the source is the engine's own back buffer, and the frame is still counted.
  EXPECT_EQ(blits[0].Int("src"), Id(backBuffer));
  EXPECT_EQ(display->frameCount, 1u);
}

struct PresentFailureCase {
  // The operation alone could not name a row, since two rows fail Flip and two fail Blt.
  const char* name;
  DWORD flags;
  bool withBitmap;
  const char* operation;
  HRESULT code;
  const char* message;
};

void PrintTo(const PresentFailureCase& c, std::ostream* out) {
  *out << c.name;
}

class PresentFailureTest : public PresentationTest,
                           public ::testing::WithParamInterface<PresentFailureCase> {};

TEST_P(PresentFailureTest, ThrowsItsMessageAndDoesNotCountTheFrame) {
  const PresentFailureCase& c = GetParam();
  Start(c.flags);
  // The fault is set only after Start, whose painting calls GetDC and ReleaseDC itself. Set
  // earlier, the overlay rows would fail in PaintQuadrants and not in UpdateDisplay.
  nl::diag::InjectFault(c.operation, 1, c.code);

  EXPECT_EQ(UpdateError(c.withBitmap ? picture.get() : nullptr), c.message);
  // A frame is counted only once it has been presented, so a failure at any step leaves the count
  // at 0.
  EXPECT_EQ(display->frameCount, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    EveryMessage, PresentFailureTest,
    ::testing::Values(
        PresentFailureCase{
            "CopyToBackBuffer", QN_FULLSCREEN, true, "BltFast", DDERR_SURFACELOST,
            "UpdateDisplay : Can't Blit to the Secondary Surface.\nDDERR_SURFACELOST"},
        PresentFailureCase{"Flip", QN_FULLSCREEN, true, "Flip", DDERR_SURFACEBUSY,
                           "Can't Flip the Surface.\nDDERR_SURFACEBUSY"},
        PresentFailureCase{"FlipWithoutBitmap", QN_FULLSCREEN, false, "Flip", DDERR_NOTFLIPPABLE,
                           "Can't Flip the Surface.\nDDERR_NOTFLIPPABLE"},
        PresentFailureCase{"WindowedBitmap", 0, true, "Blt", DDERR_INVALIDRECT,
                           "UpdateDisplay : Can't Blit to the Primary Surface.\nDDERR_INVALIDRECT"},
        PresentFailureCase{"WindowedBackBuffer", 0, false, "Blt", DDERR_SURFACELOST,
                           "Can't Blit to the Primary Surface \nDDERR_SURFACELOST"},
        PresentFailureCase{"OverlayGetDC", QN_FULLSCREEN | QN_SHOWFPS, true, "GetDC",
                           DDERR_CANTCREATEDC, "Unable to get the DC.\nDDERR_CANTCREATEDC"},
        PresentFailureCase{"OverlayReleaseDC", QN_FULLSCREEN | QN_SHOWFPS, true, "ReleaseDC",
                           DDERR_NODC, "Can't Release the DC.\nDDERR_NODC"}),
    nl::test::CaseName{});

TEST_F(PresentationTest, EmptyQueueReturnsWithoutWaitingForAMessage) {
  Start(QN_FULLSCREEN);
  host.PressKeyAtMs(500, VK_SPACE);  // a pump that waited would take this one
  const std::uint64_t before = host.SamplesNow();

  display->PumpMessages();

  // Waiting for the key would have let the host's clock run on towards 500 ms, so an unchanged
  // sample count shows that the pump returned at once.
  EXPECT_EQ(host.SamplesNow(), before);
  EXPECT_TRUE(Since("message").empty());
}

TEST_F(PresentationTest, PumpDispatchesEveryWaitingMessageInOrder) {
  Start(QN_FULLSCREEN);
  for (WPARAM i = 1; i <= 3; ++i) PostMessageA(display->hwnd, WM_USER, i, 0);

  display->PumpMessages();

  auto dispatched = Since("message");
  ASSERT_EQ(dispatched.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(dispatched[i].Int("wParam"), int(i + 1));
  // The display keeps the message in a member, which still holds the last one dispatched after the
  // pump returns.
  EXPECT_EQ(display->msg.message, WM_USER);
  EXPECT_EQ(display->msg.wParam, 3u);
}

// In a child process: the process ends inside the pump. What it presented is written to stderr
// at exit, after the host has finished.
nl::host::HeadlessHost* exitingHost = nullptr;

// An atexit handler takes no arguments, so the host is reached through the global pointer. It is
// still alive then, because exiting from inside the pump does not destroy the fixture.
void ReportFramesAtExit() {
  std::fprintf(stderr, "presented %llu frames\n",
               static_cast<unsigned long long>(exitingHost->FramesPresented()));
}

// The whole scenario, Start included, runs in the child process; the parent only checks exit code
// and stderr. Escape shuts the display down, which runs the hook, and the quit message then ends
// the process with code 0 inside the pump. If UpdateDisplay returned, _Exit(3) would give the
// wrong code and skip the report, so the test would fail.
TEST_F(PresentationTest, EscapeDuringAFrameEndsTheProcessBeforeItIsPresented) {
  EXPECT_EXIT(
      {
        Start(QN_FULLSCREEN | QN_SHOWFPS);
        exitingHost = &host;
        std::atexit(ReportFramesAtExit);
        display->exitHook = [] { std::fprintf(stderr, "exit hook\n"); };
        host.PressKeyAtMs(0, VK_ESCAPE);
        display->UpdateDisplay(picture.get());
        std::fprintf(stderr, "UpdateDisplay returned\n");
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(0), "exit hook\n(.|\n)*presented 0 frames");
}

// The code given to PostQuitMessage travels in the quit message and becomes the exit code. The 5
// differs from both the usual 0 and the 3 that marks a return from UpdateDisplay.
TEST_F(PresentationTest, QuitMessageEndsTheProcessWithItsCode) {
  EXPECT_EXIT(
      {
        Start(QN_FULLSCREEN);
        exitingHost = &host;
        std::atexit(ReportFramesAtExit);
        PostQuitMessage(5);
        display->UpdateDisplay(picture.get());
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(5), "presented 0 frames");
}

}  // namespace
