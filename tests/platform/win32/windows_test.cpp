// The Windows behaviours the display engine relies on: messages sent while a window is created
// and destroyed, the queue's order, keys and close requests from the host, geometry, the cursor.
#include <vector>

#include "platform/runtime/installed_host.h"
#include "platform/win32/win32.h"
#include "tests/support/headless_fixture.h"

namespace {

// Drives the Win32 window, message and cursor functions on a headless host and checks which
// messages the window procedure sees and in what order. The procedure appends each message to one
// global list before acting on it, and the tests read that list back, often clearing it first so
// that only the step under test remains. Sent messages are in the list straight away, while posted
// ones and host input wait in the queue until a test takes them. The fixture resets the list and
// flags and registers the window class before each test.
struct Received {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

std::vector<Received> received;
bool quitOnEscape = false;
bool refuseCreation = false;

// Recording comes before any early return, so a refused WM_NCCREATE is in the list too. The two
// quit codes tell the paths apart: 0 comes from Escape, 7 from a destroyed window.
LRESULT CALLBACK_RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  received.push_back({hwnd, message, wParam, lParam});
  if (message == WM_NCCREATE && refuseCreation) return FALSE;
  if (quitOnEscape && message == WM_KEYDOWN && wParam == VK_ESCAPE) {
    PostQuitMessage(0);
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(7);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

std::vector<UINT> MessagesTo(HWND hwnd) {
  std::vector<UINT> messages;
  for (const Received& r : received) {
    if (r.hwnd == hwnd) messages.push_back(r.message);
  }
  return messages;
}

class WindowsTest : public nl::test::HeadlessHostTest {
 protected:
  void SetUp() override {
    nl::test::HeadlessHostTest::SetUp();
    received.clear();
    quitOnEscape = false;
    refuseCreation = false;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = CALLBACK_RecordingProc;
    windowClass.lpszClassName = "Nopa Lum!";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
  }

  // The default outer size is a 640 by 480 picture plus 4-pixel frames on each side, a 23-pixel
  // caption and a 19-pixel menu: 640 + 8 = 648 and 480 + 8 + 23 + 19 = 530.
  HWND Create(DWORD style, int width = 648, int height = 530, const char* className = "Nopa Lum!") {
    return CreateWindowExA(WS_EX_LEFT, className, "Nopa Lum!", style, CW_USEDEFAULT, CW_USEDEFAULT,
                           width, height, nullptr, nullptr, nullptr, nullptr);
  }

  // Takes messages without dispatching them, so the window procedure does not see them.
  // PeekMessageA also returns true for WM_QUIT, so a pending quit would be in the result.
  std::vector<MSG> Drain() {
    std::vector<MSG> taken;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) taken.push_back(msg);
    return taken;
  }
};

TEST_F(WindowsTest, CreationSendsItsMessagesBeforeTheHandleIsReturned) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE);
  ASSERT_NE(hwnd, nullptr);
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.front().hwnd, hwnd);
  EXPECT_EQ(MessagesTo(hwnd), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SHOWWINDOW, WM_MOVE,
                                                 WM_SIZE, WM_SETFOCUS}));
  EXPECT_EQ(received[3].lParam, 0);                  // WM_MOVE: (0, 0)
  EXPECT_EQ(received[4].lParam, (530 << 16) | 648);  // WM_SIZE: the whole popup
  EXPECT_TRUE(host.WindowOpen());
  EXPECT_TRUE(host.LastWindow().fullScreen);
  EXPECT_EQ(host.LastWindow().title, "Nopa Lum!");
}

TEST_F(WindowsTest, HiddenWindowLearnsItsGeometryWhenFirstShown) {
  HWND hwnd = Create(WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(MessagesTo(hwnd), (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
  received.clear();
  // ShowWindow returns whether the window was visible before, so the first call gives false and
  // the second true. Showing a window that is already visible sends nothing.
  EXPECT_FALSE(ShowWindow(hwnd, SW_SHOWDEFAULT));
  EXPECT_EQ(MessagesTo(hwnd), (std::vector<UINT>{WM_SHOWWINDOW, WM_MOVE, WM_SIZE, WM_SETFOCUS}));
  received.clear();
  EXPECT_TRUE(ShowWindow(hwnd, SW_SHOWDEFAULT));
  EXPECT_TRUE(received.empty());
}

TEST_F(WindowsTest, CreationFailsForUnknownClassRefusalOrInjectedFault) {
  EXPECT_EQ(Create(WS_POPUP | WS_VISIBLE, 648, 530, "No Such Class"), nullptr);
  nl::diag::InjectFault("CreateWindowExA", 1, 0);
  EXPECT_EQ(Create(WS_POPUP | WS_VISIBLE), nullptr);
  EXPECT_FALSE(host.WindowOpen());
  refuseCreation = true;
  EXPECT_EQ(Create(WS_POPUP | WS_VISIBLE), nullptr);
  EXPECT_FALSE(host.WindowOpen());
  // Only the refused creation reached the procedure; the unknown class and the injected fault
  // failed without sending a message. No WM_DESTROY follows the refusal, so quit code 7 is not
  // posted either.
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].message, WM_NCCREATE);
  EXPECT_EQ(received[1].message, WM_NCDESTROY);
  refuseCreation = false;
  EXPECT_NE(Create(WS_POPUP | WS_VISIBLE, 648, 530, "NOPA LUM!"), nullptr);  // any letter case
}

TEST_F(WindowsTest, ClientAreaOfPopupAndFramedWindows) {
  struct Case {
    DWORD style;
    RECT client;
    POINT origin;
    bool fullScreen;
  };
  const Case cases[] = {
      {WS_POPUP | WS_VISIBLE, {0, 0, 648, 530}, {0, 0}, true},
      // 2 x SM_CXFRAME wide, 2 x SM_CYFRAME + SM_CYCAPTION high: the menu allowance stays inside
      {WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, {0, 0, 640, 499}, {4, 27}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    HWND hwnd = Create(c.style);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(host.LastWindow().fullScreen, c.fullScreen);
    EXPECT_EQ(host.LastWindow().clientWidth, c.client.right);
    EXPECT_EQ(host.LastWindow().clientHeight, c.client.bottom);
    // Values no client area has, so an output left unwritten would fail the checks.
    RECT rect{-1, -1, -1, -1};
    ASSERT_TRUE(GetClientRect(hwnd, &rect));
    EXPECT_EQ(rect.right, c.client.right);
    EXPECT_EQ(rect.bottom, c.client.bottom);
    POINT topLeft{0, 0};
    ASSERT_TRUE(ClientToScreen(hwnd, &topLeft));
    EXPECT_EQ(topLeft.x, c.origin.x);
    EXPECT_EQ(topLeft.y, c.origin.y);
    OffsetRect(&rect, topLeft.x, topLeft.y);
    EXPECT_EQ(rect.left, c.origin.x);
    EXPECT_EQ(rect.bottom, c.origin.y + c.client.bottom);
    DestroyWindow(hwnd);
  }
}

TEST_F(WindowsTest, InvalidHandlesAreRefusedAndLeaveOutputsAlone) {
  RECT rect{1, 2, 3, 4};
  POINT point{5, 6};
  EXPECT_FALSE(GetClientRect(nullptr, &rect));
  EXPECT_FALSE(ClientToScreen(nullptr, &point));
  EXPECT_EQ(rect.right, 3);
  EXPECT_EQ(point.x, 5);
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE);
  DestroyWindow(hwnd);
  EXPECT_FALSE(GetClientRect(hwnd, &rect));
  EXPECT_FALSE(PostMessageA(hwnd, WM_USER, 0, 0));
  EXPECT_FALSE(DestroyWindow(hwnd));
}

TEST_F(WindowsTest, CloseThroughDefaultProcessingDestroysTheWindow) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE);
  received.clear();
  // SendMessageA runs the procedure directly. Default handling of WM_CLOSE destroys the window
  // inside that call, so all three messages are recorded before it returns.
  EXPECT_EQ(SendMessageA(hwnd, WM_CLOSE, 0, 0), 0);
  EXPECT_EQ(MessagesTo(hwnd), (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(host.WindowOpen());
  RECT rect;
  EXPECT_FALSE(GetClientRect(hwnd, &rect));
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(WindowsTest, QuitComesAfterEveryPostedMessage) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE);
  PostMessageA(hwnd, WM_USER, 1, 0);
  // Posted between the two user messages, yet it is held back until both are taken.
  PostQuitMessage(5);
  PostMessageA(hwnd, WM_USER, 2, 0);
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 1u);
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 2u);
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 5u);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(WindowsTest, PeekWithoutRemoveLeavesTheMessage) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE);
  MSG msg{};
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  PostMessageA(hwnd, WM_USER, 9, 0);
  for (int look = 0; look < 2; ++look) {
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER);
  }
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  PostQuitMessage(0);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(WindowsTest, HostKeysReachTheFocusedWindow) {
  HWND first = Create(WS_POPUP | WS_VISIBLE);
  HWND second = Create(WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX);
  // The first window took the focus when it was created visible; the second is hidden and gets it
  // only through this call, which returns the previous holder.
  EXPECT_EQ(SetFocus(second), first);
  host.PressKeyAtMs(0, VK_ESCAPE);
  std::vector<MSG> taken = Drain();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].hwnd, second);
  EXPECT_EQ(taken[0].message, WM_KEYDOWN);
  EXPECT_EQ(taken[0].wParam, VK_ESCAPE);
  EXPECT_EQ(taken[1].message, WM_KEYUP);
  EXPECT_EQ(taken[1].wParam, VK_ESCAPE);
}

TEST_F(WindowsTest, HostCloseBecomesCloseAndDestroyThroughDispatch) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE);
  // The host's request only queues WM_CLOSE; the window goes away once that is dispatched and
  // default processing destroys it.
  host.RequestCloseAtMs(0);
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.hwnd, hwnd);
  EXPECT_EQ(msg.message, WM_CLOSE);
  received.clear();
  DispatchMessageA(&msg);
  EXPECT_EQ(MessagesTo(hwnd), (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 7u);
}

// The engine's pump: peek, then get, translate and dispatch; Escape posts the quit message,
// which the same pump takes, with the window left alive.
TEST_F(WindowsTest, EscapeDuringThePumpEndsItWithCodeZero) {
  quitOnEscape = true;
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE);
  host.PressKeyAfterFrame(1, VK_ESCAPE);
  MSG msg;
  // The key is scripted to arrive after the first frame, so the queue is empty until one is
  // presented.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  std::uint32_t pixel = 0;
  nl::runtime::PresentFrame(&pixel, 1, 1, 4);
  // Stays -1 if the queue runs dry without a quit, which fails the check below.
  int exitCode = -1;
  // Peeking first keeps the loop from waiting in GetMessageA on an empty queue. The key-down is
  // dispatched, the procedure posts the quit, and a later pass gets WM_QUIT, for which GetMessageA
  // returns false.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      exitCode = static_cast<int>(msg.wParam);
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(exitCode, 0);
  RECT rect;
  EXPECT_TRUE(GetClientRect(hwnd, &rect));
}

TEST_F(WindowsTest, HostMovesAndResizesUpdateTheClientArea) {
  HWND hwnd = Create(WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX);
  nl::host::InputEvent moved{nl::host::InputKind::Moved};
  moved.x = 100;
  moved.y = 50;
  nl::host::InputEvent resized{nl::host::InputKind::Resized};
  resized.width = 800;
  resized.height = 600;
  host.ScriptInputAtMs(0, moved);
  host.ScriptInputAtMs(0, resized);
  std::vector<MSG> taken = Drain();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].message, WM_MOVE);
  // The low word holds x and the high word y, so (100, 50) packs to 50 * 65536 + 100 = 3276900.
  EXPECT_EQ(taken[0].lParam, (50 << 16) | 100);
  EXPECT_EQ(taken[1].message, WM_SIZE);
  EXPECT_EQ(taken[1].lParam, (600 << 16) | 800);
  RECT rect;
  // Host positions and sizes describe the client area, so no frame or caption is added even though
  // this window has both.
  ASSERT_TRUE(GetClientRect(hwnd, &rect));
  POINT topLeft{0, 0};
  ASSERT_TRUE(ClientToScreen(hwnd, &topLeft));
  EXPECT_EQ(rect.right, 800);
  EXPECT_EQ(rect.bottom, 600);
  EXPECT_EQ(topLeft.x, 100);
  EXPECT_EQ(topLeft.y, 50);
}

TEST_F(WindowsTest, CursorShowsWhileTheDisplayCounterIsNotNegative) {
  struct Step {
    BOOL show;
    int count;
    bool visible;
  };
  // The counter starts at 0 and each call moves it by one. At 1, one hide gives 0 and the cursor
  // stays visible; at -2, one show gives -1 and it stays hidden.
  const Step steps[] = {{FALSE, -1, false}, {TRUE, 0, true},    {TRUE, 1, true},  {FALSE, 0, true},
                        {FALSE, -1, false}, {FALSE, -2, false}, {TRUE, -1, false}};
  for (const Step& step : steps) {
    EXPECT_EQ(ShowCursor(step.show), step.count);
    EXPECT_EQ(host.CursorVisible(), step.visible);
  }
}

TEST(SystemMetricsTest, FramesAndScreenSize) {
  nl::host::HeadlessHost host;
  host.SetDesktopSize(1280, 1024);
  nl::runtime::InstallHost(&host);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
  EXPECT_EQ(648, 640 + 2 * GetSystemMetrics(SM_CXFRAME));
  EXPECT_EQ(530, 480 + 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYMENU) +
                     GetSystemMetrics(SM_CYCAPTION));
  EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
  // The host is a local object, so the installed pointer is cleared before it goes out of scope.
  // The checks above are EXPECTs, which do not return early, so this line is reached even when one
  // fails.
  nl::runtime::InstallHost(nullptr);
}

}  // namespace
