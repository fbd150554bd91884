// Surfaces: creation and its refusals, references and attachments, the video-memory budget,
// the descriptor, colour-key arguments, device contexts, fault injection and the trace.
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include "platform/ddraw/machine.h"
#include "platform/diag/faults.h"
#include "platform/diag/trace.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/runtime.h"
#include "tests/platform/ddraw/ddraw_fixture.h"
#include "tests/support/case_name.h"

namespace {

// Exercises surfaces from creation to release, checking result codes, reference counts, memory use
// and pixels. Refusals are table-driven: each row alters one valid descriptor and names the code
// expected. Other tests take surfaces from the fixture, which releases them, or call CreateSurface
// directly where the test has to drop the last reference itself. Two longer tests close the set:
// one runs a table of operations three times each around an injected fault, and one sends the
// trace to a temporary file and searches its text.
struct CreateCase {
  const char* name;
  // Receives a valid descriptor for a 4 by 4 system-memory surface and edits it in place, so the
  // refusal comes from that edit.
  std::function<void(DDSURFACEDESC2&)> change;
  HRESULT result;
};

// GoogleTest finds this by its name and signature and prints the case name in messages, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const CreateCase& c, std::ostream* os) {
  *os << c.name;
}

class CreateRefusals : public DDrawTest, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(CreateRefusals, GetDirectDrawsOwnCodeAndNoSurface) {
  DDSURFACEDESC2 desc = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, kSystem, 4, 4);
  GetParam().change(desc);
  IDirectDrawSurface7* surface = reinterpret_cast<IDirectDrawSurface7*>(&desc);  // not null
  EXPECT_EQ(dd->CreateSurface(&desc, &surface, nullptr), GetParam().result);
  // The pointer went in non-null, so null here shows that a failed creation clears the output and
  // leaves no stale address to use.
  EXPECT_EQ(surface, nullptr);
}

DDPIXELFORMAT Rgb16() {
  DDPIXELFORMAT f{};
  f.dwSize = sizeof f;
  f.dwFlags = DDPF_RGB;
  f.dwRGBBitCount = 16;
  return f;
}

// The rows edit a descriptor that already has width, height and DDSCAPS_SYSTEMMEMORY. That is why
// adding DDSCAPS_VIDEOMEMORY asks for both kinds of memory, and why PrimaryWithASize only has to
// change the caps: the size flags left over from the base are what a primary may not carry.
INSTANTIATE_TEST_SUITE_P(
    Table, CreateRefusals,
    ::testing::Values(
        CreateCase{"SizeOtherThan124", [](auto& d) { d.dwSize = 123; }, DDERR_INVALIDPARAMS},
        CreateCase{"NoWidth", [](auto& d) { d.dwFlags &= ~DDSD_WIDTH; }, DDERR_INVALIDPARAMS},
        CreateCase{"ZeroHeight", [](auto& d) { d.dwHeight = 0; }, DDERR_INVALIDPARAMS},
        CreateCase{"TooWide", [](auto& d) { d.dwWidth = 16385; }, DDERR_TOOBIGWIDTH},
        CreateCase{"TooTall", [](auto& d) { d.dwHeight = 0xFFFFFFFF; }, DDERR_TOOBIGHEIGHT},
        CreateCase{"BothMemoryKinds", [](auto& d) { d.ddsCaps.dwCaps |= DDSCAPS_VIDEOMEMORY; },
                   DDERR_INVALIDCAPS},
        CreateCase{"BackBufferAskedFor", [](auto& d) { d.ddsCaps.dwCaps |= DDSCAPS_BACKBUFFER; },
                   DDERR_INVALIDCAPS},
        CreateCase{"OffScreenFlipChain",
                   [](auto& d) { d.ddsCaps.dwCaps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX; },
                   DDERR_INVALIDCAPS},
        CreateCase{"ZBufferWithoutFormat", [](auto& d) { d.ddsCaps.dwCaps = DDSCAPS_ZBUFFER; },
                   DDERR_INVALIDPIXELFORMAT},
        CreateCase{"SixteenBitPixels",
                   [](auto& d) {
                     // The flag marks the pixel format field as filled in; the refusal is then
                     // about 16 bits, where these surfaces use 32.
                     d.dwFlags |= DDSD_PIXELFORMAT;
                     d.ddpfPixelFormat = Rgb16();
                   },
                   DDERR_INVALIDPIXELFORMAT},
        CreateCase{"PrimaryWithASize", [](auto& d) { d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE; },
                   DDERR_INVALIDPARAMS},
        CreateCase{"FlipChainWithoutExclusiveMode",
                   [](auto& d) {
                     // Assigning the flags drops width and height, so the size cannot cause the
                     // refusal. What is left is a well-formed flip chain asked for at the normal
                     // level set by the fixture.
                     d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
                     d.dwBackBufferCount = 1;
                     d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
                   },
                   DDERR_NOEXCLUSIVEMODE},
        CreateCase{"BackBuffersWithoutFlip",
                   [](auto& d) {
                     d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
                     d.dwBackBufferCount = 1;
                     // A back buffer count is given without DDSCAPS_FLIP, so flags and caps
                     // contradict each other; this is reported before the missing exclusive mode
                     // matters.
                     d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
                   },
                   DDERR_INVALIDCAPS}),
    nl::test::CaseName{});

class SurfaceTest : public DDrawTest {};

TEST_F(SurfaceTest, NullArgumentsAndAggregationAreRefused) {
  DDSURFACEDESC2 desc = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, kSystem, 2, 2);
  IDirectDrawSurface7* surface = nullptr;
  EXPECT_EQ(dd->CreateSurface(nullptr, &surface, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dd->CreateSurface(&desc, nullptr, nullptr), DDERR_INVALIDPARAMS);
  // Any non-null outer object asks for aggregation; dd is cast only to supply a pointer.
  EXPECT_EQ(dd->CreateSurface(&desc, &surface, reinterpret_cast<IUnknown*>(dd)),
            DDERR_INVALIDPARAMS);
  EXPECT_EQ(dd->CreateClipper(0, nullptr, nullptr), DDERR_INVALIDPARAMS);
  IDirectDrawClipper* clipper = nullptr;
  // The flags argument is the only difference from the calls that succeed elsewhere, so 1 in place
  // of 0 causes the refusal.
  EXPECT_EQ(dd->CreateClipper(1, &clipper, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(clipper, nullptr);
  IDirectDrawSurface7* made = Make(2, 2);
  EXPECT_EQ(made->GetSurfaceDesc(nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(made->GetDC(nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(made->GetAttachedSurface(nullptr, &surface), DDERR_INVALIDPARAMS);
  EXPECT_EQ(made->AddAttachedSurface(nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(SurfaceTest, NewSurfacesAreBlackAndDescribeThemselves) {
  IDirectDrawSurface7* surface = Make(3, 2, kVideo);
  EXPECT_EQ(Read(surface), (Lines{"...", "..."}));
  DDCOLORKEY key{0xFF00FF, 0};
  ASSERT_EQ(surface->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);

  // The flags passed in do not limit the answer: caps, pixel format and colour key are filled in
  // below although only size and pitch are named. Desc also sets dwSize, which the call checks.
  DDSURFACEDESC2 desc = Desc(DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH, 0);
  ASSERT_EQ(surface->GetSurfaceDesc(&desc), DD_OK);
  EXPECT_EQ(desc.dwWidth, 3u);
  EXPECT_EQ(desc.dwHeight, 2u);
  // Three pixels of 4 bytes make 12, so rows follow one another without padding.
  EXPECT_EQ(desc.lPitch, 12);
  EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 32u);
  EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, 0xFF0000u);
  EXPECT_EQ(desc.ddpfPixelFormat.dwBBitMask, 0x0000FFu);
  EXPECT_TRUE(desc.ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY);
  EXPECT_TRUE(desc.dwFlags & DDSD_CKSRCBLT);
  EXPECT_EQ(desc.ddckCKSrcBlt.dwColorSpaceLowValue, 0xFF00FFu);

  // A descriptor whose dwSize is not the expected size is refused, even though the same structure
  // was accepted a moment ago.
  desc.dwSize = 100;
  EXPECT_EQ(surface->GetSurfaceDesc(&desc), DDERR_INVALIDPARAMS);
}

TEST_F(SurfaceTest, ColorKeyArgumentsThatDoNotFitAreRefused) {
  IDirectDrawSurface7* surface = Make(1, 1);
  DDCOLORKEY key{0xFF00FF, 0};
  EXPECT_EQ(surface->SetColorKey(0, &key), DDERR_INVALIDPARAMS);
  // Adding a further bit to a valid source key makes the whole argument invalid, whereas the
  // destination key alone, tested last, is recognised but not supported.
  EXPECT_EQ(surface->SetColorKey(DDCKEY_SRCBLT | 0x2, &key), DDERR_INVALIDPARAMS);
  EXPECT_EQ(surface->SetColorKey(DDCKEY_SRCBLT | 0x100, &key), DDERR_INVALIDPARAMS);
  EXPECT_EQ(surface->SetColorKey(0x2 /* destination key */, &key), DDERR_UNSUPPORTED);
}

TEST_F(SurfaceTest, AnObjectLivesWhileReferenced) {
  IDirectDrawSurface7* surface = Make(2, 2, kVideo);
  EXPECT_EQ(surface->AddRef(), 2u);
  EXPECT_EQ(surface->Release(), 1u);

  IDirectDrawClipper* clipper = nullptr;
  ASSERT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
  ASSERT_EQ(surface->SetClipper(clipper), DD_OK);
  // The creator and the surface each hold one reference. After this release the pointer stays
  // valid only until SetClipper(nullptr) below drops the surface's.
  EXPECT_EQ(clipper->Release(), 1u) << "the surface keeps its own reference";
  EXPECT_EQ(clipper->SetHWnd(0, nullptr), DD_OK) << "still alive";

  // The DirectDraw object may go first; its surfaces stay usable.
  IDirectDrawSurface7* other = Picture({"RG", "BY"});
  // The count falls to 0 with two surfaces still alive, so surfaces do not add to the count of the
  // object that made them.
  EXPECT_EQ(dd->Release(), 0u);
  // Keeps TearDown from releasing the object a second time; the kept surfaces are still released
  // there.
  dd = nullptr;
  EXPECT_EQ(surface->SetClipper(nullptr), DD_OK);
  EXPECT_EQ(surface->BltFast(0, 0, other, nullptr, 0), DD_OK);
  EXPECT_EQ(Read(surface), (Lines{"RG", "BY"}));
}

TEST_F(SurfaceTest, AttachedZBufferIsHeldAndFoundAgain) {
  IDirectDrawSurface7* target = Make(4, 4, DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY);
  DDSURFACEDESC2 desc = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT,
                             DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY, 4, 4);
  desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  desc.ddpfPixelFormat.dwFlags = DDPF_ZBUFFER;
  // For a format flagged DDPF_ZBUFFER this field holds the depth in bits.
  desc.ddpfPixelFormat.dwRGBBitCount = 16;
  IDirectDrawSurface7* z = nullptr;
  // Not made with Make, so the fixture does not keep it: the test hands its reference over to the
  // target below.
  ASSERT_EQ(dd->CreateSurface(&desc, &z, nullptr), DD_OK);

  // A surface cannot be attached to itself, nor a render target to a z-buffer; only the z-buffer
  // goes onto the target.
  EXPECT_EQ(target->AddAttachedSurface(target), DDERR_CANNOTATTACHSURFACE);
  EXPECT_EQ(z->AddAttachedSurface(target), DDERR_CANNOTATTACHSURFACE);
  ASSERT_EQ(target->AddAttachedSurface(z), DD_OK);
  EXPECT_EQ(target->AddAttachedSurface(z), DDERR_SURFACEALREADYATTACHED);
  // From here the target's reference alone keeps z alive, and z goes when the fixture releases the
  // target.
  EXPECT_EQ(z->Release(), 1u) << "the target holds the z-buffer";

  DDSCAPS2 caps{DDSCAPS_ZBUFFER, 0, 0, 0};
  IDirectDrawSurface7* found = nullptr;
  ASSERT_EQ(target->GetAttachedSurface(&caps, &found), DD_OK);
  EXPECT_EQ(found, z);
  // The lookup added a reference for the caller, raising the count to 2; this puts it back to 1.
  EXPECT_EQ(found->Release(), 1u);
  DDSCAPS2 backBuffer{DDSCAPS_BACKBUFFER, 0, 0, 0};
  EXPECT_EQ(target->GetAttachedSurface(&backBuffer, &found), DDERR_NOTFOUND);
  // found still held the z-buffer's address from the lookup before, so null shows that a failed
  // search clears it.
  EXPECT_EQ(found, nullptr);

  // A z-buffer holds depths, not colours, so both blits and device contexts are refused on it.
  EXPECT_EQ(z->Blt(nullptr, target, nullptr, 0, nullptr), DDERR_UNSUPPORTED);
  HDC dc = nullptr;
  EXPECT_EQ(z->GetDC(&dc), DDERR_CANTCREATEDC);
}

TEST_F(SurfaceTest, VideoMemoryIsABudgetAndSystemMemoryIsNot) {
  // 4 by 4 pixels at 4 bytes are 64 bytes, so the budget of 128 is used up by exactly two
  // surfaces.
  const std::size_t oneSurface = 4 * 4 * 4;
  nl::ddraw::SetVideoMemoryBudget(2 * oneSurface);
  Make(4, 4, kVideo);
  Make(4, 4, kVideo);
  EXPECT_EQ(nl::ddraw::VideoMemoryInUse(), 2 * oneSurface);

  DDSURFACEDESC2 desc = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, kVideo, 4, 4);
  IDirectDrawSurface7* third = nullptr;
  EXPECT_EQ(dd->CreateSurface(&desc, &third, nullptr), DDERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(third, nullptr);
  // Even one pixel, 4 bytes, no longer fits: the budget is compared in bytes, with nothing left
  // over.
  DDSURFACEDESC2 small = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, kVideo, 1, 1);
  EXPECT_EQ(dd->CreateSurface(&small, &third, nullptr), DDERR_OUTOFVIDEOMEMORY);

  // At 64 * 64 * 4 = 16384 bytes this is far over the budget of 128, yet it succeeds and leaves
  // the count in use unchanged.
  Make(64, 64, kSystem);
  Make(64, 64, DDSCAPS_OFFSCREENPLAIN);  // no memory kind named: the heap
  EXPECT_EQ(nl::ddraw::VideoMemoryInUse(), 2 * oneSurface);
}

TEST_F(SurfaceTest, ReleasingAVideoSurfaceGivesItsMemoryBack) {
  // Room for exactly one surface, so the second round would run out of video memory if the first
  // had not given its bytes back.
  nl::ddraw::SetVideoMemoryBudget(4 * 4 * 4);
  DDSURFACEDESC2 desc = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, kVideo, 4, 4);
  for (int round = 0; round < 3; ++round) {
    IDirectDrawSurface7* surface = nullptr;
    ASSERT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DD_OK) << "round " << round;
    EXPECT_EQ(surface->Release(), 0u);
  }
  EXPECT_EQ(nl::ddraw::VideoMemoryInUse(), 0u);
}

TEST_F(SurfaceTest, DeviceContextIsOneAtATimeAndBlocksBlits) {
  IDirectDrawSurface7* surface = Picture({"RG"});
  IDirectDrawSurface7* other = Picture({"BY"});
  HDC dc = nullptr, second = nullptr;
  // While dc is out the surface is barred from blits both as destination and as source, so each
  // kind of blit is tried in both directions.
  ASSERT_EQ(surface->GetDC(&dc), DD_OK);
  EXPECT_EQ(surface->GetDC(&second), DDERR_DCALREADYCREATED);
  EXPECT_EQ(surface->BltFast(0, 0, other, nullptr, 0), DDERR_SURFACEBUSY);
  EXPECT_EQ(other->BltFast(0, 0, surface, nullptr, 0), DDERR_SURFACEBUSY);
  EXPECT_EQ(surface->Blt(nullptr, other, nullptr, 0, nullptr), DDERR_SURFACEBUSY);
  EXPECT_EQ(other->Blt(nullptr, surface, nullptr, 0, nullptr), DDERR_SURFACEBUSY);
  // SetBkMode returns the previous mode, and a new device context starts out opaque; the answer
  // shows that the handle is live.
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);

  // A handle that is not the surface's own is refused and leaves the real context out, so the
  // proper release on the next line still succeeds.
  EXPECT_EQ(surface->ReleaseDC(reinterpret_cast<HDC>(other)), DDERR_INVALIDPARAMS);
  EXPECT_EQ(surface->ReleaseDC(dc), DD_OK);
  EXPECT_EQ(surface->ReleaseDC(dc), DDERR_NODC);
  // Zero is SetBkMode's failure value, so the released handle no longer reaches the surface.
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), 0) << "a released device context is dead";
  EXPECT_FALSE(TextOutA(dc, 0, 0, "x", 1));
  // With the context returned, the same blit that was refused as busy above now goes through.
  EXPECT_EQ(surface->BltFast(0, 0, other, nullptr, 0), DD_OK);
  EXPECT_EQ(Read(surface), (Lines{"BY"}));
}

TEST_F(SurfaceTest, ReleasingASurfaceWithItsDeviceContextOutKillsTheContext) {
  // Created directly instead of with Make, because the test has to drop the last reference itself
  // while the context is still out.
  IDirectDrawSurface7* surface = nullptr;
  DDSURFACEDESC2 desc = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, kSystem, 2, 2);
  ASSERT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DD_OK);
  HDC dc = nullptr;
  ASSERT_EQ(surface->GetDC(&dc), DD_OK);
  // The outstanding context does not count as a reference; the surface goes at once and later
  // drawing through the handle must fail instead of touching freed pixels.
  EXPECT_EQ(surface->Release(), 0u);
  EXPECT_FALSE(TextOutA(dc, 0, 0, "x", 1));
}

// Pairs the name under which a fault is injected with a function that performs that operation once
// and returns its code. Each function must undo what it did, since it runs three times and the
// first and third answers are compared.
struct FaultCase {
  const char* operation;
  std::function<HRESULT(IDirectDraw7*, IDirectDrawSurface7*, IDirectDrawSurface7*)> call;
};

TEST_F(SurfaceTest, EveryOperationAnswersAnInjectedFaultOnTheChosenCall) {
  IDirectDrawSurface7* a = Picture({"RG"});
  IDirectDrawSurface7* b = Picture({"BY"});
  const FaultCase cases[] = {
      {"CreateSurface",
       [](IDirectDraw7* d, auto*, auto*) {
         DDSURFACEDESC2 desc = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, kSystem, 1, 1);
         IDirectDrawSurface7* s = nullptr;
         const HRESULT r = d->CreateSurface(&desc, &s, nullptr);
         // The first and third calls really create a surface; without this release they would leak
         // one each.
         if (s) s->Release();
         return r;
       }},
      {"Blt", [](auto*, auto* x, auto* y) { return x->Blt(nullptr, y, nullptr, 0, nullptr); }},
      {"BltFast", [](auto*, auto* x, auto* y) { return x->BltFast(0, 0, y, nullptr, 0); }},
      {"SetColorKey",
       [](auto*, auto* x, auto*) {
         DDCOLORKEY k{0, 0};
         return x->SetColorKey(DDCKEY_SRCBLT, &k);
       }},
      {"GetSurfaceDesc",
       [](auto*, auto* x, auto*) {
         DDSURFACEDESC2 d = Desc(0, 0);
         return x->GetSurfaceDesc(&d);
       }},
      {"GetDC",
       [](auto*, auto* x, auto*) {
         HDC dc = nullptr;
         const HRESULT r = x->GetDC(&dc);
         // Without this the third GetDC would answer DDERR_DCALREADYCREATED and differ from the
         // first. The fault is set for GetDC alone, so the release here is not affected.
         if (r == DD_OK) x->ReleaseDC(dc);
         return r;
       }},
      {"SetDisplayMode",
       [](IDirectDraw7* d, auto*, auto*) { return d->SetDisplayMode(640, 480, 32, 0, 0); }},
      {"SetClipper", [](auto*, auto* x, auto*) { return x->SetClipper(nullptr); }},
      {"SetCooperativeLevel",
       [](IDirectDraw7* d, auto*, auto*) { return d->SetCooperativeLevel(nullptr, DDSCL_NORMAL); }},
      {"CreateClipper",
       [](IDirectDraw7* d, auto*, auto*) {
         IDirectDrawClipper* c = nullptr;
         const HRESULT r = d->CreateClipper(0, &c, nullptr);
         if (c) c->Release();
         return r;
       }},
      {"QueryInterface",
       [](IDirectDraw7* d, auto*, auto*) {
         void* out = nullptr;
         const HRESULT r = d->QueryInterface(IID_IDirectDraw7, &out);
         // The query returns d itself, so releasing through d gives back the reference just added.
         if (out) d->Release();
         return r;
       }},
      {"DirectDrawCreateEx",
       [](auto*, auto*, auto*) {
         void* out = nullptr;
         const HRESULT r = DirectDrawCreateEx(nullptr, &out, IID_IDirectDraw7, nullptr);
         if (out) static_cast<IDirectDraw7*>(out)->Release();
         return r;
       }},
      {"GetAttachedSurface",
       [](auto*, auto* x, auto*) {
         DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
         IDirectDrawSurface7* found = nullptr;
         return x->GetAttachedSurface(&caps, &found);
       }},
      {"AddAttachedSurface", [](auto*, auto* x, auto* y) { return x->AddAttachedSurface(y); }},
      {"ReleaseDC", [](auto*, auto* x, auto*) { return x->ReleaseDC(nullptr); }},
      {"Flip", [](auto*, auto* x, auto*) { return x->Flip(nullptr, 0); }},
  };
  for (const FaultCase& c : cases) {
    nl::diag::ClearFaults();
    // The fault is aimed at the second call: the first must give the ordinary answer, the second
    // DDERR_SURFACELOST, and the third the ordinary answer again, which shows that a fault fires
    // once. Clearing beforehand keeps one case from reaching into the next.
    nl::diag::InjectFault(c.operation, 2, DDERR_SURFACELOST);
    const HRESULT first = c.call(dd, a, b);
    EXPECT_NE(first, DDERR_SURFACELOST) << c.operation;
    EXPECT_EQ(c.call(dd, a, b), DDERR_SURFACELOST) << c.operation;
    EXPECT_EQ(c.call(dd, a, b), first) << c.operation;
  }
}

TEST_F(SurfaceTest, TraceNamesSurfacesAndBlits) {
  std::FILE* trace = std::tmpfile();
  ASSERT_NE(trace, nullptr);
  nl::diag::TraceTo(trace);
  // A picture file names the next surface made, even when it was closed first (as a JPEG is
  // decoded before its surface exists); a sound file names none.
  const std::string picture = ::testing::TempDir() + "traced-picture.PNG";
  const std::string sound = ::testing::TempDir() + "traced-sound.mp3";
  // Creates both files empty, so that they can be opened for reading below; the trace goes by the
  // file name and needs no real picture or sound inside.
  for (const std::string& path : {picture, sound}) std::fclose(std::fopen(path.c_str(), "wb"));
  std::fclose(rt::fopen(picture.c_str(), "rb"));
  // Stays open while the surfaces are made, so that even an open sound file is shown to lend them
  // no name.
  std::FILE* clip = rt::fopen(sound.c_str(), "rb");
  ASSERT_NE(clip, nullptr);
  // The first surface after the picture was opened, so it takes the name and uses it up before dst
  // and src are made.
  IDirectDrawSurface7* filled = Make(1, 1);
  IDirectDrawSurface7* dst = Make(4, 3, kVideo);
  rt::fclose(clip);
  IDirectDrawSurface7* src = Make(2, 2);
  ASSERT_EQ(dst->BltFast(1, 1, src, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
  // Tracing must stop before the file is read back and closed, or later events would be written to
  // a closed stream.
  nl::diag::TraceTo(nullptr);

  // Moves the stream back to its start; C also requires such a repositioning between writing to a
  // stream and reading from it.
  std::rewind(trace);
  std::string text;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, trace) != nullptr) text += buffer;
  std::fclose(trace);
  EXPECT_NE(text.find("{\"event\":\"surface\",\"id\":"), std::string::npos) << text;
  EXPECT_NE(text.find("\"width\":4,\"height\":3,\"caps\":"), std::string::npos) << text;
  EXPECT_NE(text.find("\"file\":\"" + picture + "\""), std::string::npos) << text;
  // Looks for a file entry from the 4-wide surface onwards; finding none shows that the name was
  // not passed on to later surfaces.
  EXPECT_EQ(text.find("\"file\"", text.find("\"width\":4")), std::string::npos)
      << "a picture names one surface only";
  EXPECT_EQ(text.find("traced-sound"), std::string::npos) << text;
  EXPECT_NE(filled, nullptr);
  EXPECT_NE(text.find("\"event\":\"bltfast\""), std::string::npos) << text;
  // Right and bottom edges lie just outside the rectangle: 2 by 2 pixels placed at (1, 1) end at
  // (3, 3). The null source rectangle is written out as the whole source, and the flag 1 is
  // DDBLTFAST_SRCCOLORKEY.
  EXPECT_NE(text.find("\"dstRect\":[1,1,3,3],\"srcRect\":[0,0,2,2],\"flags\":1"), std::string::npos)
      << text;
}

}  // namespace
