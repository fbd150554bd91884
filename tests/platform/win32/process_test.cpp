// Process start and end: WinMain gets what Windows would give it, and its result ends the
// process through the runtime's exit after the host has finished.
#include <cstring>

#include "platform/runtime/runtime.h"
#include "platform/win32/process.h"
#include "platform/win32/win32.h"
#include "tests/support/headless_fixture.h"

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  bool asWindowsStartsIt = hInstance == nullptr && hPrevInstance == nullptr &&
                           lpCmdLine != nullptr && std::strcmp(lpCmdLine, "") == 0 &&
                           nCmdShow == SW_SHOWDEFAULT;
  return asWindowsStartsIt ? 5 : 9;
}

namespace {

class ProcessTest : public nl::test::HeadlessHostTest {};

TEST_F(ProcessTest, WinMainResultIsTheExitCodeAfterTheHostFinished) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        nl::diag::TraceTo(stderr);
        nl::win32::RunProcess();
      },
      ::testing::ExitedWithCode(5), "\\{\"event\":\"exit\",\"code\":5\\}");
}

TEST_F(ProcessTest, RuntimeExitFinishesTheHostWithTheCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        nl::diag::TraceTo(stderr);
        rt::exit(0);
      },
      ::testing::ExitedWithCode(0), "\\{\"event\":\"exit\",\"code\":0\\}");
}

}  // namespace
