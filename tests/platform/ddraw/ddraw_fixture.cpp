// The DirectDraw test fixture and its letter pictures.
#include "tests/platform/ddraw/ddraw_fixture.h"

#include "platform/ddraw/machine.h"

namespace {
// Translates between pixel colours and letters through one table, and gives each test its
// DirectDraw object. SetUp starts the host first, then creates dd at the normal cooperative level;
// TearDown goes the other way. Make and Picture record their surfaces in kept_, so that TearDown
// can release them before it checks that no video memory is still in use.
struct Named {
  char letter;
  std::uint32_t color;
};
constexpr Named kColors[] = {{'R', 0xFF0000}, {'G', 0x00FF00}, {'B', 0x0000FF}, {'W', 0xFFFFFF},
                             {'M', 0xFF00FF}, {'Y', 0xFFFF00}, {'C', 0x00FFFF}, {'.', 0x000000}};
}  // namespace

std::uint32_t ColorOf(char letter) {
  for (const Named& n : kColors) {
    if (n.letter == letter) return n.color;
  }
  ADD_FAILURE() << "no colour for " << letter;
  // This colour is not in kColors, so a pixel painted from an unknown letter reads back as '?' and
  // cannot pass for a real one.
  return 0x123456;
}

char LetterOf(std::uint32_t color) {
  for (const Named& n : kColors) {
    if (n.color == color) return n.letter;
  }
  return '?';
}

void DDrawTest::SetUp() {
  HeadlessHostTest::SetUp();
  host.SetDesktopSize(800, 600);
  nl::test::CaptureFrames(host, frames);
  // The budget is set through a free function, not on dd, so it is put back here in case an
  // earlier test shrank it.
  nl::ddraw::SetVideoMemoryBudget(nl::ddraw::kDefaultVideoMemoryBytes);
  ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr),
            DD_OK);
  ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
}

void DDrawTest::TearDown() {
  // Drops one reference per entry, so a test that releases a kept surface itself must call Forget
  // first.
  for (IDirectDrawSurface7* s : kept_) s->Release();
  if (dd != nullptr) dd->Release();
  EXPECT_EQ(nl::ddraw::VideoMemoryInUse(), 0u) << "video memory left behind";
  HeadlessHostTest::TearDown();
}

DDSURFACEDESC2 DDrawTest::Desc(DWORD flags, DWORD caps, DWORD width, DWORD height) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = flags;
  desc.ddsCaps.dwCaps = caps;
  desc.dwWidth = width;
  desc.dwHeight = height;
  return desc;
}

IDirectDrawSurface7* DDrawTest::Make(int width, int height, DWORD caps) {
  DDSURFACEDESC2 desc = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, caps, width, height);
  IDirectDrawSurface7* surface = nullptr;
  EXPECT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DD_OK);
  if (surface != nullptr) kept_.push_back(surface);
  return surface;
}

IDirectDrawSurface7* DDrawTest::Picture(const Lines& rows, DWORD caps) {
  // The first row sets the width, so rows must not be empty; Paint then checks the length of the
  // others.
  IDirectDrawSurface7* surface =
      Make(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), caps);
  Paint(surface, rows);
  return surface;
}

void DDrawTest::Paint(IDirectDrawSurface7* surface, const Lines& rows) {
  const nl::ddraw::PixelView view = nl::ddraw::ViewPixels(surface);
  ASSERT_EQ(view.height, static_cast<int>(rows.size()));
  for (int y = 0; y < view.height; ++y) {
    ASSERT_EQ(view.width, static_cast<int>(rows[y].size()));
    for (int x = 0; x < view.width; ++x) view.At(x, y) = ColorOf(rows[y][x]);
  }
}

Lines DDrawTest::Read(IDirectDrawSurface7* surface) {
  const nl::ddraw::PixelView view = nl::ddraw::ViewPixels(surface);
  Lines rows(view.height, std::string(view.width, ' '));
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) rows[y][x] = LetterOf(view.At(x, y));
  }
  return rows;
}

Lines DDrawTest::Read(const Presented& frame) {
  Lines rows(frame.height, std::string(frame.width, ' '));
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      // Pixels lie row by row without gaps: in a frame 4 wide, x = 1 of row 2 is at index 9.
      rows[y][x] = LetterOf(frame.pixels[static_cast<std::size_t>(y) * frame.width + x]);
    }
  }
  return rows;
}
