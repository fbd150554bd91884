// The display object on the headless host: what Init sets up for each kind of Engine flags, every
// set-up failure with its message, the window procedure, and Shutdown.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/ddraw/machine.h"
#include "platform/ddraw/objects.h"
#include "platform/runtime/runtime.h"
#include "platform/win32/user_state.h"
#include "platform/win32/win32.h"
#include "tests/engine/display_fixture.h"
#include "tests/support/case_name.h"

namespace {

using nl::ddraw::Device3DObject;
using nl::ddraw::Self;
using nl::ddraw::SurfaceObject;

// Bits of the Engine flags that Init never looks at.
constexpr DWORD kUnusedLowBits = 0x01 | 0x02 | 0x10;
// Neither this group nor kUnusedLowBits may overlap a QN_ flag, or the rows of IgnoredBitsTest
// would change the set-up they are meant to leave alone.
constexpr DWORD kUnusedHighBits = 0xFFFFFF00;

// The Engine flags as the names of their bits ("FullScreen+Hal"), "NoFlags" for none.
std::string FlagsName(DWORD flags) {
  // The order of the rows fixes the order of the names, so equal flags give equal text. The last
  // two rows stand for groups of several bits, which may be set only in part.
  static constexpr struct {
    DWORD bit;
    const char* name;
  } kBits[] = {{QN_FULLSCREEN, "FullScreen"},
               {QN_SHOWFPS, "ShowFps"},
               {QN_RGBDEVICE, "Rgb"},
               {QN_HALDEVICE, "Hal"},
               {QN_TNLHALDEVICE, "TnlHal"},
               {kUnusedLowBits, "UnusedLowBits"},
               {kUnusedHighBits, "UnusedHighBits"}};
  std::string name;
  for (const auto& bit : kBits) {
    if ((flags & bit.bit) == 0) continue;
    if (!name.empty()) name += '+';
    // For 0x0300 the high group matches with 0x0300, which is not the whole 0xFFFFFF00, so the
    // text becomes "SomeUnusedHighBits". A row of a single bit is either absent or complete and
    // never gets the prefix.
    if ((flags & bit.bit) != bit.bit) name += "Some";
    name += bit.name;
  }
  return name.empty() ? "NoFlags" : name;
}

// What Init asks DirectDraw for.
constexpr DWORD kFullScreenLevel = DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE;
// Cases with a Direct3D device expect DDSCL_FPUSETUP on top of the plain level. The tests compare
// levels for equality, so a set-up without a device that asked for it would fail too.
constexpr DWORD kFullScreen3DLevel = kFullScreenLevel | DDSCL_FPUSETUP;
constexpr DWORD kWindowed3DLevel = DDSCL_NORMAL | DDSCL_FPUSETUP;
// A flip chain is one complex surface: creating the primary creates the back buffer with it, and
// Init then fetches that with GetAttachedSurface instead of a second CreateSurface.
constexpr DWORD kFlipChainCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
constexpr DWORD kZBufferInVideoMemory = DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY;
// Expected for the RGB device on its own. Where QN_HALDEVICE is set as well, the cases expect the
// z-buffer in video memory.
constexpr DWORD kZBufferInSystemMemory = DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY;

// What the platform was asked for, as far as the engine decides it.
struct Observed {
  DWORD cooperativeLevel = 0;
  DWORD windowStyle = 0;
  bool cursorVisible = true;
  bool direct3D = false;
};

// Collects the engine's globals and the platform's own records after Init. It dereferences the
// DirectDraw object and the window, so call it only once InitError has returned an empty text.
Observed Observe(const QN_CDisplay& display, const nl::host::HeadlessHost& host) {
  Observed setup;
  setup.cooperativeLevel = Self(directDraw).cooperativeFlags;
  setup.windowStyle = nl::win32::FindWindow(display.hwnd)->style;
  setup.cursorVisible = host.CursorVisible();
  // One pointer is enough to count as Direct3D, so a false value means that all three are null.
  setup.direct3D = direct3D != nullptr || device3D != nullptr || zBuffer != nullptr;
  return setup;
}

// The caps that the engine asked for, without the memory bits the platform reports on top.
DWORD RequestedCaps(IDirectDrawSurface7* surface) {
  // DDSCAPS_VIDEOMEMORY stays in, because the windowed back buffer is expected to carry it. The
  // checks on the primary mask it off themselves.
  return Self(surface).caps & ~(nl::ddraw::kCapsLocalVideoMemory | DDSCAPS_FRONTBUFFER);
}

// GetClientRect gives a rectangle that starts at (0, 0), so it is moved by the screen position of
// that corner. A client area of 300 by 200 at (100, 50) is first {0, 0, 300, 200} and then {100,
// 50, 400, 250}.
RECT ClientAreaOnScreen(HWND hwnd) {
  RECT area{};
  GetClientRect(hwnd, &area);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  OffsetRect(&area, origin.x, origin.y);
  return area;
}

// Takes every waiting message; returns the quit message, or WM_NULL when none was posted.
MSG TakeQuit() {
  MSG msg{};
  // Messages are removed without being dispatched, so what is taken here does not reach the window
  // procedure. The quit message is removed as well, and a second call reports only one posted
  // since.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return msg;
  }
  // A zeroed MSG has message 0, which is WM_NULL.
  return MSG{};
}

// RECT has no comparison operator. Four checks that do not stop the test also show every edge that
// is off, not just the first.
void ExpectRect(const RECT& actual, const RECT& expected) {
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.top, expected.top);
  EXPECT_EQ(actual.right, expected.right);
  EXPECT_EQ(actual.bottom, expected.bottom);
}

// Init has to check the name before anything else: the object's fields, the global flags, the
// window and the DirectDraw object must all be as they were before the call.
TEST_F(EngineDisplayTest, NullAppNameThrowsBeforeAnythingIsStoredOrCreated) {
  // This differs both from the 0 that the fixture sets and from the 12 passed to Init, so a reset
  // would show as well as a store.
  engineFlags = 0x55;
  std::string message;
  try {
    display->Init(640, 480, 32, 12, nullptr, SW_SHOWDEFAULT);
  } catch (const QN_Error& error) {
    message = error.message;
  }
  EXPECT_EQ(message, "Init : Null Referenced String szAppName");
  EXPECT_EQ(display->width, 0u);
  EXPECT_EQ(display->showCmd, 0);
  EXPECT_EQ(engineFlags, 0x55u);
  EXPECT_EQ(display->hwnd, nullptr);
  EXPECT_TRUE(Trace("window").empty());
  EXPECT_EQ(directDraw, nullptr);
}

TEST_F(EngineDisplayTest, FullScreenFlipChainWithHiddenCursor) {
  for (int i = 0; i < 5; ++i) host.Idle();  // the clock stands at 5 ms when the window is made

  ASSERT_EQ(InitError(QN_FULLSCREEN | QN_SHOWFPS), "");

  Observed setup = Observe(*display, host);
  EXPECT_EQ(setup.windowStyle, WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(setup.cooperativeLevel, kFullScreenLevel);
  EXPECT_FALSE(setup.cursorVisible);
  EXPECT_FALSE(setup.direct3D);
  EXPECT_TRUE(Self(directDraw).modeSet);
  EXPECT_EQ(Self(directDraw).modeWidth, 640);
  EXPECT_EQ(Self(directDraw).modeHeight, 480);

  ASSERT_NE(primarySurface, nullptr);
  ASSERT_NE(backBuffer, nullptr);
  // Video memory is masked off, so the check holds wherever the platform placed the surface.
  EXPECT_EQ(RequestedCaps(primarySurface) & ~DDSCAPS_VIDEOMEMORY, kFlipChainCaps);
  // The engine's back buffer must be the very surface chained behind the primary, since a flip
  // would not show what was drawn on any other.
  EXPECT_EQ(Self(primarySurface).backBuffer, &Self(backBuffer));
  EXPECT_EQ(Self(backBuffer).width, 640);
  EXPECT_EQ(Self(backBuffer).height, 480);

  auto windows = Trace("window");
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].Str("title"), "Nopa Lum!");
  EXPECT_EQ(windows[0].Str("fullScreen"), "true");
  EXPECT_TRUE(nl::win32::FindWindow(display->hwnd)->visible);
  EXPECT_EQ(nl::win32::User().focus, display->hwnd);
  // With the clock at 5 or later, a recorded start time can be told from a field left at 0.
  EXPECT_GE(display->startTick, 5u);
  EXPECT_EQ(display->width, 640u);
  EXPECT_EQ(display->bpp, 32);
  EXPECT_EQ(display->showCmd, SW_SHOWDEFAULT);
}

TEST_F(EngineDisplayTest, WindowedClippedPrimaryAndClientSizedBackBuffer) {
  // The clock is moved on as in the full-screen test. The startTick of 0 expected below therefore
  // means that a windowed Init records no start time, not that the time happened to be 0.
  for (int i = 0; i < 5; ++i) host.Idle();

  ASSERT_EQ(InitError(0, 320, 200), "");

  Observed setup = Observe(*display, host);
  EXPECT_EQ(setup.windowStyle, WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX);
  EXPECT_EQ(setup.cooperativeLevel, DDSCL_NORMAL);
  EXPECT_TRUE(setup.cursorVisible);
  EXPECT_FALSE(setup.direct3D);
  EXPECT_FALSE(Self(directDraw).modeSet);
  EXPECT_EQ(display->startTick, 0u);

  EXPECT_EQ(RequestedCaps(primarySurface) & ~DDSCAPS_VIDEOMEMORY, DDSCAPS_PRIMARYSURFACE);
  ASSERT_NE(Self(primarySurface).clipper, nullptr);
  EXPECT_EQ(Self(primarySurface).clipper->window, display->hwnd);
  EXPECT_EQ(Self(primarySurface).clipper->refs, 1u) << "the engine keeps no clipper reference";

  // The expected size is read from the window, so the test does not depend on how the 320 by 200
  // asked for is shared between the frame and the client area.
  RECT client = ClientAreaOnScreen(display->hwnd);
  ExpectRect(display->surfaceRect, client);
  EXPECT_EQ(Self(backBuffer).width, client.right - client.left);
  EXPECT_EQ(Self(backBuffer).height, client.bottom - client.top);
  EXPECT_EQ(RequestedCaps(backBuffer), DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY);
  // In a window the back buffer is a surface of its own, made by the second CreateSurface call, so
  // nothing is chained behind the primary.
  EXPECT_EQ(Self(primarySurface).backBuffer, nullptr);
}

struct Direct3DCase {
  DWORD flags;
  DWORD cooperativeLevel;
  DWORD primaryCaps;  // 0: windowed primary
  DWORD zBufferCaps;
  ULONG backBufferRefs;  // the engine's, the flip chain's (full screen) and the one device's
};

// GoogleTest finds PrintTo through the namespace of its argument, so it must stay beside the
// struct. Without it a failure would show the raw bytes of the case.
void PrintTo(const Direct3DCase& c, std::ostream* out) {
  *out << FlagsName(c.flags);
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class Direct3DSetupTest : public EngineDisplayTest,
                          public ::testing::WithParamInterface<Direct3DCase> {};

TEST_P(Direct3DSetupTest, ZBufferAttachedToTheBackBufferAndADeviceOnIt) {
  const Direct3DCase& c = GetParam();
  ASSERT_EQ(InitError(c.flags), "");

  EXPECT_EQ(Observe(*display, host).cooperativeLevel, c.cooperativeLevel);
  // A windowed primary is not part of a flip chain, and its caps are checked by the windowed test
  // above.
  if (c.primaryCaps != 0) {
    EXPECT_EQ(RequestedCaps(primarySurface) & ~DDSCAPS_VIDEOMEMORY, c.primaryCaps);
  }
  ASSERT_NE(direct3D, nullptr);
  ASSERT_NE(zBuffer, nullptr);
  // Compared for equality, so the z-buffer must lie in exactly the kind of memory that the case
  // names.
  EXPECT_EQ(Self(zBuffer).caps & ~nl::ddraw::kCapsLocalVideoMemory, c.zBufferCaps);
  // The first plain z-buffer format offered: formats with a stencil part do not count.
  EXPECT_EQ(Self(zBuffer).depthFormat.dwSize, sizeof(DDPIXELFORMAT));
  // A format with a stencil part would also carry DDPF_STENCILBUFFER and fail here.
  EXPECT_EQ(Self(zBuffer).depthFormat.dwFlags, DDPF_ZBUFFER);
  EXPECT_EQ(Self(zBuffer).depthFormat.dwRGBBitCount, 16u);
  RECT client = ClientAreaOnScreen(display->hwnd);
  EXPECT_EQ(Self(zBuffer).width, client.right - client.left);
  EXPECT_EQ(Self(zBuffer).height, client.bottom - client.top);

  const auto& attached = Self(backBuffer).attached;
  ASSERT_EQ(attached.size(), 1u);
  EXPECT_EQ(attached[0], &Self(zBuffer));
  ASSERT_NE(device3D, nullptr);
  EXPECT_EQ(static_cast<Device3DObject*>(device3D)->target, &Self(backBuffer));
  // A device replaced by a later one is given back: it would still hold the back buffer.
  EXPECT_EQ(Self(backBuffer).refs, c.backBufferRefs);
}

// With several device bits Init creates one device after the other, and the last one stays. The
// last row makes three, each holding a reference to the back buffer while it lives: if the two
// replaced ones were kept, the count would be 5 instead of 3.
INSTANTIATE_TEST_SUITE_P(
    EngineFlags, Direct3DSetupTest,
    ::testing::Values(Direct3DCase{QN_FULLSCREEN | QN_HALDEVICE, kFullScreen3DLevel,
                                   kFlipChainCaps | DDSCAPS_3DDEVICE, kZBufferInVideoMemory, 3},
                      Direct3DCase{QN_RGBDEVICE, kWindowed3DLevel, 0, kZBufferInSystemMemory, 2},
                      Direct3DCase{QN_RGBDEVICE | QN_HALDEVICE, kWindowed3DLevel, 0,
                                   kZBufferInVideoMemory, 2},
                      Direct3DCase{QN_FULLSCREEN | QN_RGBDEVICE | QN_HALDEVICE | QN_TNLHALDEVICE,
                                   kFullScreen3DLevel, kFlipChainCaps | DDSCAPS_3DDEVICE,
                                   kZBufferInVideoMemory, 3}),
    nl::test::CaseName{});

// Only the bits of the QN_ flags are looked at.
struct IgnoredBitsCase {
  DWORD flags;
  DWORD cooperativeLevel;
  DWORD windowStyle;
  bool cursorVisible;
};

void PrintTo(const IgnoredBitsCase& c, std::ostream* out) {
  *out << FlagsName(c.flags);
}

class IgnoredBitsTest : public EngineDisplayTest,
                        public ::testing::WithParamInterface<IgnoredBitsCase> {};

TEST_P(IgnoredBitsTest, SetUpAsWithoutThem) {
  const IgnoredBitsCase& c = GetParam();
  ASSERT_EQ(InitError(c.flags), "");
  Observed setup = Observe(*display, host);
  EXPECT_EQ(setup.cooperativeLevel, c.cooperativeLevel);
  EXPECT_EQ(setup.windowStyle, c.windowStyle);
  EXPECT_EQ(setup.cursorVisible, c.cursorVisible);
  // No row has a device bit, so the ignored bits must not bring in any part of Direct3D either.
  EXPECT_FALSE(setup.direct3D);
}

constexpr DWORD kPopup = WS_POPUP | WS_VISIBLE;
constexpr DWORD kFullScreenShowFps = QN_FULLSCREEN | QN_SHOWFPS;
constexpr DWORD kFramed = WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;

// There are two groups of three rows. The first row of each is the plain set-up; the other two add
// ignored bits and must lead to the same values. The very last row sets just two of the high bits.
INSTANTIATE_TEST_SUITE_P(
    EngineFlags, IgnoredBitsTest,
    ::testing::Values(
        IgnoredBitsCase{kFullScreenShowFps, kFullScreenLevel, kPopup, false},
        IgnoredBitsCase{kFullScreenShowFps | kUnusedLowBits, kFullScreenLevel, kPopup, false},
        IgnoredBitsCase{kFullScreenShowFps | kUnusedHighBits, kFullScreenLevel, kPopup, false},
        IgnoredBitsCase{0, DDSCL_NORMAL, kFramed, true},
        IgnoredBitsCase{kUnusedLowBits, DDSCL_NORMAL, kFramed, true},
        IgnoredBitsCase{0x0100 | 0x0200, DDSCL_NORMAL, kFramed, true}),
    nl::test::CaseName{});

TEST_F(EngineDisplayTest, StencilOnlyFormatsLeaveNoZBufferFormat) {
  // With no plain format on offer the callback never stores one, so Init throws before the
  // z-buffer and the device are made.
  nl::ddraw::OfferOnlyStencilDepthFormats(true);
  EXPECT_EQ(InitError(QN_FULLSCREEN | QN_HALDEVICE), "Invalid Pixel Format Structure");
  EXPECT_EQ(zBuffer, nullptr);
  EXPECT_EQ(device3D, nullptr);
}

// The callback's return value steers the enumeration: D3DENUMRET_OK asks for the next format and
// D3DENUMRET_CANCEL ends it. Cancelling at the first match is what makes Init use the first plain
// format offered rather than the last.
TEST_F(EngineDisplayTest, EnumZBufferCallbackTakesOnlyAPlainZBufferFormat) {
  DDPIXELFORMAT desired{};
  DDPIXELFORMAT stencil{
      sizeof(DDPIXELFORMAT), DDPF_ZBUFFER | DDPF_STENCILBUFFER, 0, 32, 8, 0xFFFFFF00, 0xFF, 0};
  EXPECT_EQ(QN_CDisplay::EnumZBufferCallback(&stencil, &desired), D3DENUMRET_OK);
  // A rejected format must leave the destination untouched, so a dwSize of 0 still means that
  // nothing has been found.
  EXPECT_EQ(desired.dwSize, 0u);

  DDPIXELFORMAT plain{sizeof(DDPIXELFORMAT), DDPF_ZBUFFER, 0, 24, 0, 0x00FFFFFF, 0, 0};
  EXPECT_EQ(QN_CDisplay::EnumZBufferCallback(&plain, &desired), D3DENUMRET_CANCEL);
  EXPECT_EQ(desired.dwSize, sizeof(DDPIXELFORMAT));
  EXPECT_EQ(desired.dwRGBBitCount, 24u);
  // In DDPIXELFORMAT the z-buffer fields share storage with the colour fields: dwRGBBitCount is
  // also the depth in bits, and dwGBitMask is also the z mask.
  EXPECT_EQ(desired.dwGBitMask, 0x00FFFFFFu);

  // Each call below passes one null and one good pointer, so the message shows which of the two
  // arguments was refused.
  auto messageOf = [](DDPIXELFORMAT* candidate, void* destination) -> std::string {
    try {
      QN_CDisplay::EnumZBufferCallback(candidate, destination);
    } catch (const QN_Error& error) {
      return error.message;
    }
    return "";
  };
  EXPECT_EQ(messageOf(nullptr, &desired),
            "EnumZBufferCallback : Null Referenced DDPIXELFORMAT *lpddpf");
  EXPECT_EQ(messageOf(&plain, nullptr),
            "EnumZBufferCallback : Null Referenced VOID *lpddpfDesired");
}

// Each set-up failure, made to happen by failing the Nth call of a platform operation.
struct FailureCase {
  DWORD flags;
  const char* operation;
  // Counted from 1, among the calls of this operation alone.
  int nthCall;
  HRESULT code;
  // Empty where Init is expected to succeed in spite of the fault.
  const char* message;
};

// The call number is part of the text because some rows differ in little else: CreateDevice fails
// at call 2 and at call 3 with the same three device bits.
void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.operation << ' ' << c.nthCall << ' ' << FlagsName(c.flags);
}

class SetupFailureTest : public EngineDisplayTest,
                         public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SetupFailureTest, ThrowsTheOperationsMessage) {
  const FailureCase& c = GetParam();
  // The fault is set before Init because the calls to be counted happen inside it. TearDown clears
  // it before the display is shut down.
  nl::diag::InjectFault(c.operation, c.nthCall, c.code);
  EXPECT_EQ(InitError(c.flags), c.message);
}

// Which surface the Nth CreateSurface makes depends on the mode. In a window, call 1 is the
// primary, 2 the back buffer and 3 the z-buffer. In full screen the back buffer comes with the
// primary, so call 2 is already the z-buffer. Changing the order of creation in Init means
// renumbering these rows.
INSTANTIATE_TEST_SUITE_P(
    EveryMessage, SetupFailureTest,
    ::testing::Values(
        FailureCase{QN_FULLSCREEN | QN_SHOWFPS, "CreateWindowExA", 1, DDERR_GENERIC,
                    "Unable to create the window"},
        FailureCase{QN_FULLSCREEN | QN_SHOWFPS, "DirectDrawCreateEx", 1, DDERR_NODIRECTDRAWHW,
                    "Unable To Create the DDraw Object\nDDERR_NODIRECTDRAWHW"},
        FailureCase{0, "SetCooperativeLevel", 1, DDERR_HWNDALREADYSET,
                    "Unable to Set The Correct Cooperative Level\nDDERR_HWNDALREADYSET"},
        FailureCase{QN_FULLSCREEN | QN_SHOWFPS, "SetDisplayMode", 1, DDERR_UNSUPPORTEDMODE,
                    "Unable To Set the Display Mode.\nDDERR_UNSUPPORTEDMODE"},
        FailureCase{QN_FULLSCREEN | QN_SHOWFPS, "CreateSurface", 1, DDERR_OUTOFVIDEOMEMORY,
                    "Unable To Create The Primary Surface.\nDDERR_OUTOFVIDEOMEMORY"},
        FailureCase{0, "CreateSurface", 1, DDERR_PRIMARYSURFACEALREADYEXISTS,
                    "Unable To Create The Primary Surface.\nDDERR_PRIMARYSURFACEALREADYEXISTS"},
        FailureCase{QN_FULLSCREEN | QN_SHOWFPS, "GetAttachedSurface", 1, DDERR_NOTFOUND,
                    "Unable To Get The BackBuffer.\nDDERR_NOTFOUND"},
        FailureCase{0, "CreateClipper", 1, DDERR_OUTOFMEMORY,
                    "Unable To Create the Clipper.\nDDERR_OUTOFMEMORY"},
        FailureCase{0, "CreateSurface", 2, DDERR_OUTOFVIDEOMEMORY,
                    "Unable To Create The BackBuffer.\nDDERR_OUTOFVIDEOMEMORY"},
        FailureCase{QN_FULLSCREEN | QN_HALDEVICE, "QueryInterface", 1, DDERR_UNSUPPORTED,
                    "Can't Query the Direct3D Interface.\nDDERR_UNSUPPORTED"},
        FailureCase{QN_FULLSCREEN | QN_HALDEVICE, "CreateSurface", 2, DDERR_OUTOFVIDEOMEMORY,
                    "Unable To Create The ZBuffer.\nDDERR_OUTOFVIDEOMEMORY"},
        FailureCase{QN_RGBDEVICE, "CreateSurface", 3, DDERR_INVALIDPIXELFORMAT,
                    "Unable To Create The ZBuffer.\nDDERR_INVALIDPIXELFORMAT"},
        FailureCase{QN_FULLSCREEN | QN_HALDEVICE, "AddAttachedSurface", 1,
                    DDERR_CANNOTATTACHSURFACE,
                    "Unable To Attach the ZBuffer.\nDDERR_CANNOTATTACHSURFACE"},
        FailureCase{QN_FULLSCREEN | QN_HALDEVICE, "CreateDevice", 1, DDERR_NO3D,
                    "Unable to create the HAL Device.\nDDERR_NO3D"},
        FailureCase{QN_FULLSCREEN | QN_TNLHALDEVICE, "CreateDevice", 1, DDERR_NOZBUFFERHW,
                    "Unable to create the TNL HAL Device.\nDDERR_NOZBUFFERHW"},
        FailureCase{QN_RGBDEVICE, "CreateDevice", 1, DDERR_GENERIC,
                    "Unable to create the RGB Device.\nDDERR_GENERIC"},
        // With several device bits: HAL first, then TnL HAL, the RGB device last.
        FailureCase{QN_RGBDEVICE | QN_HALDEVICE, "CreateDevice", 2, DDERR_INVALIDCAPS,
                    "Unable to create the RGB Device.\nDDERR_INVALIDCAPS"},
        FailureCase{QN_RGBDEVICE | QN_HALDEVICE | QN_TNLHALDEVICE, "CreateDevice", 2,
                    DDERR_INVALIDCAPS, "Unable to create the TNL HAL Device.\nDDERR_INVALIDCAPS"},
        FailureCase{QN_RGBDEVICE | QN_HALDEVICE | QN_TNLHALDEVICE, "CreateDevice", 3,
                    DDERR_INVALIDCAPS, "Unable to create the RGB Device.\nDDERR_INVALIDCAPS"},
        // Enumeration results are not examined: one failing enumeration of two changes nothing,
        // the only one failing leaves no format.
        FailureCase{QN_RGBDEVICE | QN_HALDEVICE, "EnumZBufferFormats", 1, DDERR_GENERIC, ""},
        FailureCase{QN_RGBDEVICE | QN_HALDEVICE, "EnumZBufferFormats", 2, DDERR_GENERIC, ""},
        FailureCase{QN_HALDEVICE, "EnumZBufferFormats", 1, DDERR_GENERIC,
                    "Invalid Pixel Format Structure"}),
    nl::test::CaseName{});

TEST_F(EngineDisplayTest, EscapeShutsDownAndPostsQuitButKeepsTheWindow) {
  ASSERT_EQ(InitError(QN_FULLSCREEN | QN_SHOWFPS), "");
  display->exitHook = CountingExitHook;
  // This empties the queue and shows that Init itself posted no quit, so the one found later comes
  // from the Escape key.
  EXPECT_EQ(TakeQuit().message, WM_NULL);

  // SendMessageA runs the window procedure directly and returns its result, so the shutdown is
  // complete when the next line runs. The 0 says that the key was handled.
  EXPECT_EQ(SendMessageA(display->hwnd, WM_KEYDOWN, VK_ESCAPE, 1), 0);

  EXPECT_EQ(exitHookCalls, 1);
  EXPECT_EQ(directDraw, nullptr);
  EXPECT_EQ(primarySurface, nullptr);
  EXPECT_EQ(backBuffer, nullptr);
  // The window is still there after Shutdown; only the DirectDraw side is gone.
  EXPECT_NE(nl::win32::FindWindow(display->hwnd), nullptr);
  MSG quit = TakeQuit();
  EXPECT_EQ(quit.message, WM_QUIT);
  EXPECT_EQ(quit.wParam, 0u);
}

TEST_F(EngineDisplayTest, OtherKeysGoToTheDefaultProcessing) {
  ASSERT_EQ(InitError(QN_FULLSCREEN), "");
  display->exitHook = CountingExitHook;
  TakeQuit();

  // The braced list must have a single type, so 'Q' is written as a WPARAM like the VK_ names.
  for (WPARAM key : {VK_SPACE, VK_RETURN, WPARAM{'Q'}}) {
    SendMessageA(display->hwnd, WM_KEYDOWN, key, 1);
    // Releasing Escape must do nothing: only pressing it ends the program.
    SendMessageA(display->hwnd, WM_KEYUP, VK_ESCAPE, 1);
  }
  EXPECT_EQ(exitHookCalls, 0);
  EXPECT_NE(directDraw, nullptr);
  EXPECT_EQ(TakeQuit().message, WM_NULL);
}

TEST_F(EngineDisplayTest, DestroyingTheWindowShutsDownAndPostsQuit) {
  ASSERT_EQ(InitError(0), "");
  display->exitHook = CountingExitHook;

  // DestroyWindow sends WM_DESTROY before it returns, so the effects can be checked without
  // pumping messages.
  DestroyWindow(display->hwnd);

  EXPECT_EQ(exitHookCalls, 1);
  EXPECT_EQ(directDraw, nullptr);
  MSG quit = TakeQuit();
  EXPECT_EQ(quit.message, WM_QUIT);
  EXPECT_EQ(quit.wParam, 0u);
}

TEST_F(EngineDisplayTest, MovesAndResizesKeepTheClientRectangleInScreenCoordinates) {
  ASSERT_EQ(InitError(0), "");
  ExpectRect(display->clientRect, ClientAreaOnScreen(display->hwnd));

  // Input scripted for time 0 is already due, but clientRect changes only when PumpMessages
  // dispatches it. The position (100, 50) is that of the client area, not of the frame around it.
  host.ScriptInputAtMs(0, nl::host::InputEvent{nl::host::InputKind::Moved, 0, 100, 50});
  display->PumpMessages();
  EXPECT_EQ(display->clientRect.left, 100);
  EXPECT_EQ(display->clientRect.top, 50);
  ExpectRect(display->clientRect, ClientAreaOnScreen(display->hwnd));

  host.ScriptInputAtMs(0, nl::host::InputEvent{nl::host::InputKind::Resized, 0, 0, 0, 300, 200});
  display->PumpMessages();
  // The resize keeps the corner at (100, 50), so the far edges are 100 + 300 = 400 and 50 + 200 =
  // 250.
  ExpectRect(display->clientRect, RECT{100, 50, 400, 250});
}

TEST_F(EngineDisplayTest, ShutdownWithoutInitCallsOnlyTheExitHook) {
  display->Shutdown();  // no hook set: nothing at all happens

  display->exitHook = CountingExitHook;
  display->Shutdown();
  EXPECT_EQ(exitHookCalls, 1);
  EXPECT_EQ(directDraw, nullptr);
  // SetUp opened a new trace file for this test, so an empty trace means that neither Shutdown
  // left an event.
  EXPECT_TRUE(Trace().empty());
}

TEST_F(EngineDisplayTest, SecondShutdownReleasesNothingAndCallsTheHookAgain) {
  ASSERT_EQ(InitError(QN_FULLSCREEN | QN_HALDEVICE), "");
  display->exitHook = CountingExitHook;

  display->Shutdown();
  EXPECT_EQ(directDraw, nullptr);
  EXPECT_EQ(primarySurface, nullptr);
  EXPECT_EQ(backBuffer, nullptr);
  EXPECT_EQ(direct3D, nullptr);
  EXPECT_EQ(device3D, nullptr);
  EXPECT_EQ(exitHookCalls, 1);

  // The first call set the pointers to null, and that is how the second one knows there is nothing
  // left to release. The hook has no such guard and runs on each call.
  display->Shutdown();  // the sanitizer build catches a second release
  EXPECT_EQ(exitHookCalls, 2);
}

TEST_F(EngineDisplayTest, ShutdownWithoutPrimarySurfaceReleasesTheDirectDrawObjectOnly) {
  // The first CreateSurface is the primary's, so Init stops with the DirectDraw object made and no
  // surface.
  nl::diag::InjectFault("CreateSurface", 1, DDERR_OUTOFVIDEOMEMORY);
  ASSERT_NE(InitError(QN_FULLSCREEN), "");
  // A failed Init keeps what it made. These two checks confirm the half-finished state that
  // Shutdown has to cope with.
  ASSERT_NE(directDraw, nullptr);
  ASSERT_EQ(primarySurface, nullptr);
  display->exitHook = CountingExitHook;

  display->Shutdown();
  EXPECT_EQ(directDraw, nullptr);
  EXPECT_EQ(exitHookCalls, 1);
}

}  // namespace
