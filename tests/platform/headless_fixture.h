// A headless host installed for one test, with the thread's windows and faults forgotten after.
#pragma once

#include <gtest/gtest.h>

#include "platform/diag/faults.h"
#include "platform/diag/trace.h"
#include "platform/host/headless/headless_host.h"
#include "platform/win32/user_state.h"

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override { nl::host::Install(&host); }
  void TearDown() override {
    nl::win32::ResetUserState();
    nl::diag::ClearFaults();
    nl::diag::TraceTo(nullptr);
    nl::host::Install(nullptr);
  }

  nl::host::HeadlessHost host;
};
