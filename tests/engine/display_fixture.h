// A display object on the headless host of HeadlessHostTest for one test, with the platform's
// trace going to a temporary file. Whatever a test leaves held (a failed Init keeps what it made,
// the z-buffer is never released by Shutdown) is given back afterwards, and the thread's windows
// are forgotten.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/error.h"
#include "platform/diag/faults.h"
#include "platform/diag/trace.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/trace_reader.h"

class EngineDisplayTest : public nl::test::HeadlessHostTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs Init and returns the text of the QN_Error it threw ("" when it succeeded).
  std::string InitError(DWORD flags, DWORD width = 640, DWORD height = 480);

  std::vector<nl::test::TraceEvent> Trace() { return nl::test::ReadTrace(trace); }
  std::vector<nl::test::TraceEvent> Trace(const std::string& name) {
    return nl::test::EventsNamed(Trace(), name);
  }

  static void CountingExitHook() { ++exitHookCalls; }
  static inline int exitHookCalls = 0;

  std::FILE* trace = nullptr;
  std::unique_ptr<QN_CDisplay> display;
};
