// The headless display fixture.
#include "tests/engine/display_fixture.h"

void EngineDisplayTest::SetUp() {
  HeadlessHostTest::SetUp();
  trace = std::tmpfile();
  ASSERT_NE(trace, nullptr);
  nl::diag::TraceTo(trace);
  exitHookCalls = 0;
  engineFlags = 0;
  display = std::make_unique<QN_CDisplay>();
}

void EngineDisplayTest::TearDown() {
  nl::diag::ClearFaults();  // before Shutdown, whose releases must not meet a fault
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
  HeadlessHostTest::TearDown();
  std::fclose(trace);
}

std::string EngineDisplayTest::InitError(DWORD flags, DWORD width, DWORD height) {
  try {
    display->Init(width, height, 32, flags, "Nopa Lum!", SW_SHOWDEFAULT);
  } catch (const QN_Error& error) {
    return error.message;
  }
  return "";
}
