// The headless display fixture.
#include "tests/engine/display_fixture.h"

#include "platform/ddraw/test_hooks.h"
#include "platform/win32/user_state.h"

void DisplayTest::SetUp() {
  nl::host::Install(&host);
  trace = std::tmpfile();
  ASSERT_NE(trace, nullptr);
  nl::diag::TraceTo(trace);
  exitHookCalls = 0;
  engineFlags = 0;
  display = std::make_unique<QN_CDisplay>();
}

void DisplayTest::TearDown() {
  nl::diag::ClearFaults();
  if (display) {
    display->exitHook = nullptr;
    display.reset();  // Shutdown gives back what Init made
  }
  if (zBuffer != nullptr) {
    zBuffer->Release();
    zBuffer = nullptr;
  }
  engineFlags = 0;
  displayInstance = nullptr;
  nl::ddraw::OfferOnlyStencilDepthFormats(false);
  nl::win32::ResetUserState();
  nl::diag::TraceTo(nullptr);
  std::fclose(trace);
  nl::host::Install(nullptr);
}

std::string DisplayTest::InitError(DWORD flags, DWORD width, DWORD height) {
  try {
    display->Init(width, height, 32, flags, "Nopa Lum!", SW_SHOWDEFAULT);
  } catch (const QN_Error& error) {
    return error.message;
  }
  return "";
}
