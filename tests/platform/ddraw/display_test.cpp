// The DirectDraw object's set-up (creation, cooperative level, display mode), the full-screen
// flip chain and its presentation, the windowed primary clipped to a window, and Direct3D.
#include <vector>

#include "platform/ddraw/machine.h"
#include "platform/diag/faults.h"
#include "platform/win32/win32.h"
#include "tests/platform/ddraw/ddraw_fixture.h"

namespace {

// Drives object creation, cooperative levels, display modes, flips and Direct3D enumeration
// through their interfaces, and compares result codes, reference counts and captured frames.
// MakeFlipChain takes the exclusive level, then sets the mode, then creates the primary, because
// each step depends on the one before. Direct3DTest adds a Direct3D reference, taken after the
// base set-up and dropped before the base teardown. Its Collect callback gathers formats in the
// namespace-level vector offered, which has to be cleared before an enumeration that is judged on
// its own.
class DisplayTest : public DDrawTest {
 protected:
  // Gives a second DirectDraw object on which no cooperative level has been set, unlike dd, which
  // the fixture has already put at DDSCL_NORMAL. The caller owns the reference and must release
  // it.
  IDirectDraw7* Fresh() {
    IDirectDraw7* fresh = nullptr;
    EXPECT_EQ(
        DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&fresh), IID_IDirectDraw7, nullptr),
        DD_OK);
    return fresh;
  }

  HWND Window(DWORD style) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "ddraw test";
    // The result is ignored because a later call may find the class name already registered, which
    // Win32 reports as a failure although the class can be used.
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, "ddraw test", "ddraw test", style, 10, 20, 40, 60, nullptr, nullptr,
                           nullptr, nullptr);
  }

  // An exclusive full-screen flip chain in a display mode of width x height.
  void MakeFlipChain(int width, int height) {
    // Replaces the normal level from the fixture's SetUp; without exclusive mode both
    // SetDisplayMode and the creation of the flip chain are refused.
    ASSERT_EQ(dd->SetCooperativeLevel(Window(WS_POPUP | WS_VISIBLE),
                                      DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT),
              DD_OK);
    ASSERT_EQ(dd->SetDisplayMode(width, height, 32, 0, 0), DD_OK);
    DDSURFACEDESC2 desc = Desc(DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
                               DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX);
    // One back buffer and the primary make a chain of two surfaces, the number that the memory
    // sums in the tests count on.
    desc.dwBackBufferCount = 1;
    ASSERT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
    Keep(primary);
    DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
    // GetAttachedSurface adds a reference for the caller, so back goes into the kept list in its
    // own right, beside the primary.
    ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
    Keep(back);
  }

  IDirectDrawSurface7* primary = nullptr;
  IDirectDrawSurface7* back = nullptr;
};

TEST_F(DisplayTest, CreationArgumentsThatDoNotFitAreRefused) {
  // Starts as a non-null pointer, so that the null check further down proves the refused call
  // cleared it.
  void* made = this;
  GUID driver{};
  EXPECT_EQ(DirectDrawCreateEx(nullptr, nullptr, IID_IDirectDraw7, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(DirectDrawCreateEx(&driver, &made, IID_IDirectDraw7, nullptr),
            DDERR_INVALIDDIRECTDRAWGUID);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(DirectDrawCreateEx(nullptr, &made, IID_IDirect3D7, nullptr), DDERR_INVALIDPARAMS);
  // A non-null outer object asks for COM aggregation; dd is cast only to have some pointer to
  // pass.
  EXPECT_EQ(DirectDrawCreateEx(nullptr, &made, IID_IDirectDraw7, reinterpret_cast<IUnknown*>(dd)),
            DDERR_INVALIDPARAMS);
}

TEST_F(DisplayTest, QueryInterfaceHandsOutDirect3DAndItself) {
  void* out = nullptr;
  EXPECT_EQ(dd->QueryInterface(IID_IDirect3D7, nullptr), DDERR_INVALIDPARAMS);
  ASSERT_EQ(dd->QueryInterface(IID_IDirect3D7, &out), DD_OK);
  ASSERT_NE(out, nullptr);
  // The count reaches 0 while dd lives on, so the Direct3D interface counts its references apart
  // from the DirectDraw object.
  EXPECT_EQ(static_cast<IDirect3D7*>(out)->Release(), 0u);
  ASSERT_EQ(dd->QueryInterface(IID_IDirectDraw7, &out), DD_OK);
  EXPECT_EQ(out, dd);
  // The query returned dd itself with a second reference; this gives it back and leaves the
  // fixture's own.
  EXPECT_EQ(dd->Release(), 1u);
  EXPECT_EQ(dd->QueryInterface(IID_IDirect3DHALDevice, &out), DDERR_UNSUPPORTED);
  // Before the refused query out still held dd, so null here shows that failure clears the output.
  EXPECT_EQ(out, nullptr);
}

TEST_F(DisplayTest, ModeAndPrimaryNeedTheRightCooperativeLevel) {
  // dd already has a level, so only a new object can show the answers given before one is set.
  IDirectDraw7* fresh = Fresh();
  DDSURFACEDESC2 desc = Desc(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
  IDirectDrawSurface7* surface = nullptr;
  EXPECT_EQ(fresh->SetDisplayMode(640, 480, 32, 0, 0), DDERR_NOCOOPERATIVELEVELSET);
  EXPECT_EQ(fresh->CreateSurface(&desc, &surface, nullptr), DDERR_NOCOOPERATIVELEVELSET);

  const HWND window = Window(WS_POPUP | WS_VISIBLE);
  // Exclusive and full-screen are valid only as a pair and not together with normal, so no flag,
  // either flag alone, and all three are refused.
  for (DWORD wrong : {DWORD{0}, DDSCL_EXCLUSIVE, DDSCL_FULLSCREEN,
                      DDSCL_NORMAL | DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN}) {
    EXPECT_EQ(fresh->SetCooperativeLevel(window, wrong), DDERR_INVALIDPARAMS) << wrong;
  }
  // The exclusive pair needs a window, whereas DDSCL_NORMAL accepts null, as the fixture's SetUp
  // shows.
  EXPECT_EQ(fresh->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
            DDERR_INVALIDPARAMS);

  ASSERT_EQ(fresh->SetCooperativeLevel(window, DDSCL_NORMAL | DDSCL_FPUSETUP), DD_OK);
  // Once a level is set the refusal changes from "no level" to "not exclusive", so callers can
  // tell the two apart.
  EXPECT_EQ(fresh->SetDisplayMode(640, 480, 32, 0, 0), DDERR_NOEXCLUSIVEMODE);
  EXPECT_EQ(fresh->Release(), 0u);
}

TEST_F(DisplayTest, DisplayModeIsThirtyTwoBitsAtASensibleSize) {
  ASSERT_EQ(
      dd->SetCooperativeLevel(Window(WS_POPUP | WS_VISIBLE), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
      DD_OK);
  struct Mode {
    DWORD width, height, bits, flags;
    HRESULT result;
  };
  // Depths 8, 16 and 24 are answered as unsupported, but 15, a zero width and a height of 100000
  // as invalid. The last row has a good mode and fails on its flags alone.
  for (const Mode& m :
       {Mode{640, 480, 32, 0, DD_OK}, Mode{1024, 768, 32, 0, DD_OK},
        Mode{640, 480, 8, 0, DDERR_UNSUPPORTEDMODE}, Mode{640, 480, 16, 0, DDERR_UNSUPPORTEDMODE},
        Mode{640, 480, 24, 0, DDERR_UNSUPPORTEDMODE}, Mode{640, 480, 15, 0, DDERR_INVALIDMODE},
        Mode{0, 480, 32, 0, DDERR_INVALIDMODE}, Mode{640, 100000, 32, 0, DDERR_INVALIDMODE},
        Mode{640, 480, 32, 1, DDERR_INVALIDPARAMS}}) {
    EXPECT_EQ(dd->SetDisplayMode(m.width, m.height, m.bits, 0, m.flags), m.result)
        << m.width << "x" << m.height << "x" << m.bits;
  }
}

TEST_F(DisplayTest, FlipSwapsTheChainAndPresentsAtEachVerticalBlank) {
  MakeFlipChain(4, 2);
  DDSURFACEDESC2 desc = Desc(0, 0);
  ASSERT_EQ(primary->GetSurfaceDesc(&desc), DD_OK);
  // The descriptor gave no size when the chain was made; these 4 by 2 pixels come from the display
  // mode.
  EXPECT_EQ(desc.dwWidth, 4u);
  EXPECT_EQ(desc.dwHeight, 2u);
  EXPECT_EQ(desc.dwBackBufferCount, 1u);
  ASSERT_EQ(back->GetSurfaceDesc(&desc), DD_OK);
  EXPECT_TRUE(desc.ddsCaps.dwCaps & DDSCAPS_BACKBUFFER);

  IDirectDrawSurface7* frame = Picture({"RRGG", "BBYY"});
  ASSERT_EQ(back->BltFast(0, 0, frame, nullptr, DDBLTFAST_WAIT), DD_OK);
  EXPECT_TRUE(frames.empty()) << "drawing into the back buffer shows nothing";
  ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(Read(frames[0]), (Lines{"RRGG", "BBYY"}));
  // The flip exchanges the pictures behind the two pointers, not the pointers: primary still
  // stands for the front and back for the buffer to draw into next.
  EXPECT_EQ(Read(primary), (Lines{"RRGG", "BBYY"}));
  EXPECT_EQ(Read(back), (Lines{"....", "...."})) << "the old front is the new back buffer";
  // The host clock stands on a whole number of frames after the flip, so the frame was presented
  // at a frame boundary.
  EXPECT_EQ(host.SamplesNow() % nl::host::kSamplesPerFrame, 0u);

  Paint(back, {"WWWW", "WWWW"});
  ASSERT_EQ(primary->Flip(back, DDFLIP_WAIT), DD_OK);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(Read(frames[1]), (Lines{"WWWW", "WWWW"}));
  EXPECT_EQ(Read(back), (Lines{"RRGG", "BBYY"}));
  // The second flip ends exactly one frame after the first, so two flips take two frames of
  // samples.
  EXPECT_EQ(host.SamplesNow(), 2u * nl::host::kSamplesPerFrame);
}

TEST_F(DisplayTest, FlipRefusesWhatCannotFlip) {
  MakeFlipChain(2, 2);
  IDirectDrawSurface7* plain = Make(2, 2);
  // Only the front of the chain can be flipped, so even its own back buffer gives the same refusal
  // as a surface outside the chain.
  EXPECT_EQ(back->Flip(nullptr, 0), DDERR_NOTFLIPPABLE);
  EXPECT_EQ(plain->Flip(nullptr, 0), DDERR_NOTFLIPPABLE);
  // A target named explicitly must belong to the chain; passing back instead of plain would be
  // accepted.
  EXPECT_EQ(primary->Flip(plain, 0), DDERR_INVALIDPARAMS);
  EXPECT_EQ(primary->Flip(nullptr, 0x8000), DDERR_INVALIDPARAMS);
  HDC dc = nullptr;
  // The device context is out on the back buffer, yet the flip of the primary is refused, since it
  // would move the pixels being drawn on.
  ASSERT_EQ(back->GetDC(&dc), DD_OK);
  EXPECT_EQ(primary->Flip(nullptr, 0), DDERR_SURFACEBUSY);
  ASSERT_EQ(back->ReleaseDC(dc), DD_OK);
  EXPECT_TRUE(frames.empty());
}

TEST_F(DisplayTest, ABlitOntoTheFullScreenPrimaryIsPresented) {
  MakeFlipChain(2, 1);
  IDirectDrawSurface7* src = Picture({"RG"});
  // No Flip is needed here: writing to the front buffer shows at once, while writing to the back
  // buffer shows nothing until a flip.
  ASSERT_EQ(primary->Blt(nullptr, src, nullptr, 0, nullptr), DD_OK);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(Read(frames[0]), (Lines{"RG"}));
}

TEST_F(DisplayTest, OnePrimaryAtATimeAndItsChainGoesWithIt) {
  MakeFlipChain(4, 4);
  // Two surfaces of 4 by 4 pixels at 4 bytes each: 2 * 64 = 128 bytes.
  const std::size_t chainBytes = 2 * 4 * 4 * 4;
  EXPECT_EQ(nl::ddraw::VideoMemoryInUse(), chainBytes);
  DDSURFACEDESC2 desc = Desc(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
  IDirectDrawSurface7* second = nullptr;
  EXPECT_EQ(dd->CreateSurface(&desc, &second, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);

  // The caller's back-buffer reference keeps the back buffer alone alive.
  Forget(primary);
  // The releases below are done by hand, so TearDown must no longer know either pointer.
  Forget(back);
  // Two references exist before this call, one held by the chain and one from GetAttachedSurface,
  // hence 3.
  EXPECT_EQ(back->AddRef(), 3u);
  EXPECT_EQ(back->Release(), 2u);
  EXPECT_EQ(primary->AddRef(), 2u);
  EXPECT_EQ(primary->Release(), 1u);
  EXPECT_EQ(primary->Release(), 0u);
  // The end of the primary drops the chain's reference to the back buffer; the caller's remains,
  // so 64 of the 128 bytes stay in use.
  EXPECT_EQ(nl::ddraw::VideoMemoryInUse(), chainBytes / 2);
  EXPECT_EQ(back->Release(), 0u);
  EXPECT_EQ(nl::ddraw::VideoMemoryInUse(), 0u);
  primary = back = nullptr;

  ASSERT_EQ(dd->CreateSurface(&desc, &second, nullptr), DD_OK);
  EXPECT_EQ(second->Release(), 0u);
}

TEST_F(DisplayTest, WindowedPrimaryPresentsWhatIsBlittedIntoTheClientArea) {
  const HWND window = Window(WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX);
  ASSERT_NE(window, nullptr);
  RECT client{};
  ASSERT_TRUE(GetClientRect(window, &client));
  POINT origin{0, 0};
  ASSERT_TRUE(ClientToScreen(window, &origin));
  // The client rectangle starts at (0, 0), but a blit to the windowed primary takes screen
  // coordinates, so it is moved to where the client area lies on the desktop.
  OffsetRect(&client, origin.x, origin.y);
  const int width = client.right - client.left, height = client.bottom - client.top;
  // With at least two pixels each way the four corners are separate pixels and can show four
  // different colours.
  ASSERT_GT(width, 1);
  ASSERT_GT(height, 1);

  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
  DDSURFACEDESC2 desc = Desc(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
  ASSERT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
  Keep(primary);
  IDirectDrawClipper* clipper = nullptr;
  ASSERT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
  ASSERT_EQ(clipper->SetHWnd(0, window), DD_OK);
  ASSERT_EQ(primary->SetClipper(clipper), DD_OK);
  // The primary holds its own reference to the clipper, so the test can give up its own at once.
  clipper->Release();

  IDirectDrawSurface7* picture = Picture({"RG", "BY"});
  ASSERT_EQ(primary->Blt(&client, picture, nullptr, 0, nullptr), DD_OK);
  ASSERT_EQ(frames.size(), 1u);
  const Presented& shown = frames[0];
  // The presented frame has the size of the client area, not that of the 800 by 600 desktop.
  ASSERT_EQ(shown.width, width);
  ASSERT_EQ(shown.height, height);
  const Lines rows = Read(shown);
  EXPECT_EQ(rows.front().front(), 'R');
  EXPECT_EQ(rows.front().back(), 'G');
  EXPECT_EQ(rows.back().front(), 'B');
  EXPECT_EQ(rows.back().back(), 'Y');

  // A rectangle hanging out of the client area is cut to it.
  RECT shifted = client;
  // With a width of 30 the rectangle starts 15 pixels left of the client area, so its left edge
  // shows the middle of the stretched picture, where G begins. Squeezing the whole picture into
  // the visible part would show R there.
  OffsetRect(&shifted, -width / 2, 0);
  ASSERT_EQ(primary->Blt(&shifted, picture, nullptr, 0, nullptr), DD_OK);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(Read(frames[1]).front().front(), 'G');
}

TEST_F(DisplayTest, WindowedPrimaryWithoutClipperRefusesRectanglesOffTheScreen) {
  DDSURFACEDESC2 desc = Desc(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
  ASSERT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
  Keep(primary);
  ASSERT_EQ(primary->GetSurfaceDesc(&desc), DD_OK);
  EXPECT_EQ(desc.dwWidth, 800u) << "the desktop";
  IDirectDrawSurface7* picture = Picture({"RG"});
  // The right edge at 810 passes the 800-pixel desktop; with no clipper to cut it, the whole blit
  // is refused and nothing is presented.
  RECT off{790, 0, 810, 10};
  EXPECT_EQ(primary->Blt(&off, picture, nullptr, 0, nullptr), DDERR_INVALIDRECT);
  EXPECT_TRUE(frames.empty());
}

std::vector<DDPIXELFORMAT> offered;

HRESULT Collect(DDPIXELFORMAT* format, void*) {
  offered.push_back(*format);
  return D3DENUMRET_OK;
}

// Copies one format to the structure behind context, then cancels; if the enumeration went on,
// later formats would overwrite the first.
HRESULT TakeFirst(DDPIXELFORMAT* format, void* context) {
  *static_cast<DDPIXELFORMAT*>(context) = *format;
  return D3DENUMRET_CANCEL;
}

class Direct3DTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    // The vector outlives a single test, so formats left by an earlier one would otherwise be
    // counted here.
    offered.clear();
    void* out = nullptr;
    ASSERT_EQ(dd->QueryInterface(IID_IDirect3D7, &out), DD_OK);
    d3d = static_cast<IDirect3D7*>(out);
  }
  void TearDown() override {
    d3d->Release();
    DisplayTest::TearDown();
  }
  bool OffersPlainDepth() const {
    for (const DDPIXELFORMAT& f : offered) {
      // Compares for equality, because a format with stencil carries DDPF_ZBUFFER as well and
      // would pass a bit test.
      if (f.dwFlags == DDPF_ZBUFFER) return true;
    }
    return false;
  }
  IDirect3D7* d3d = nullptr;
};

TEST_F(Direct3DTest, ZBufferFormatsComeWithAndWithoutStencil) {
  ASSERT_EQ(d3d->EnumZBufferFormats(IID_IDirect3DHALDevice, Collect, nullptr), DD_OK);
  EXPECT_TRUE(OffersPlainDepth());
  bool stencil = false;
  for (const DDPIXELFORMAT& f : offered) {
    EXPECT_EQ(f.dwSize, sizeof(DDPIXELFORMAT));
    stencil = stencil || (f.dwFlags & DDPF_STENCILBUFFER);
  }
  EXPECT_TRUE(stencil);

  DDPIXELFORMAT first{};
  // Cancelling from the callback still counts as success, so the call returns DD_OK.
  ASSERT_EQ(d3d->EnumZBufferFormats(IID_IDirect3DRGBDevice, TakeFirst, &first), DD_OK);
  EXPECT_EQ(first.dwFlags, offered.front().dwFlags) << "cancel stops at the first";

  offered.clear();
  nl::ddraw::OfferOnlyStencilDepthFormats(true);
  ASSERT_EQ(d3d->EnumZBufferFormats(IID_IDirect3DTnLHalDevice, Collect, nullptr), DD_OK);
  EXPECT_FALSE(offered.empty());
  EXPECT_FALSE(OffersPlainDepth());

  offered.clear();
  // The fault hits the very next call, which returns the injected code before the callback has
  // seen any format.
  nl::diag::InjectFault("EnumZBufferFormats", 1, DDERR_NO3D);
  EXPECT_EQ(d3d->EnumZBufferFormats(IID_IDirect3DHALDevice, Collect, nullptr), DDERR_NO3D);
  EXPECT_TRUE(offered.empty());

  EXPECT_EQ(d3d->EnumZBufferFormats(IID_IDirectDraw7, Collect, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(d3d->EnumZBufferFormats(IID_IDirect3DHALDevice, nullptr, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(Direct3DTest, DeviceNeedsARenderTargetAndHoldsIt) {
  IDirect3DDevice7* device = nullptr;
  IDirectDrawSurface7* plain = Make(4, 4);
  // Make's default flags lack DDSCAPS_3DDEVICE, so this surface cannot serve as a render target.
  EXPECT_EQ(d3d->CreateDevice(IID_IDirect3DHALDevice, plain, &device), DDERR_INVALIDCAPS);
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(d3d->CreateDevice(IID_IDirect3DHALDevice, nullptr, &device), DDERR_INVALIDPARAMS);
  EXPECT_EQ(d3d->CreateDevice(IID_IDirect3DHALDevice, plain, nullptr), DDERR_INVALIDPARAMS);

  DDSURFACEDESC2 desc =
      Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY, 4, 4);
  IDirectDrawSurface7* target = nullptr;
  ASSERT_EQ(dd->CreateSurface(&desc, &target, nullptr), DD_OK);
  // The count of 1 spends the fault on the next call, so the same call right after it succeeds.
  nl::diag::InjectFault("CreateDevice", 1, DDERR_NO3D);
  EXPECT_EQ(d3d->CreateDevice(IID_IDirect3DRGBDevice, target, &device), DDERR_NO3D);
  EXPECT_EQ(device, nullptr);
  ASSERT_EQ(d3d->CreateDevice(IID_IDirect3DRGBDevice, target, &device), DD_OK);
  // Two references exist, the test's and the device's; giving up the first leaves the target alive
  // through the device.
  EXPECT_EQ(target->Release(), 1u) << "the device holds its render target";
  EXPECT_GT(nl::ddraw::VideoMemoryInUse(), 0u);
  EXPECT_EQ(device->Release(), 0u);
  // Releasing the device also drops the last reference to the target, whose video memory is
  // returned with it.
  EXPECT_EQ(nl::ddraw::VideoMemoryInUse(), 0u);
}

}  // namespace
