// The one fixture every in-process test of the platform and the engine starts from: a headless
// host installed for one test and, afterwards, the thread's windows, the injected faults, the
// trace and the DirectDraw test hooks forgotten, so that no test sees what the one before it left.
#pragma once

#include <gtest/gtest.h>

#include "platform/ddraw/machine.h"
#include "platform/diag/faults.h"
#include "platform/diag/trace.h"
#include "platform/host/headless/headless_host.h"
#include "platform/runtime/installed_host.h"
#include "platform/win32/user_state.h"

namespace nl::test {

class HeadlessHostTest : public ::testing::Test {
 protected:
  void SetUp() override { nl::runtime::InstallHost(&host); }
  void TearDown() override {
    nl::ddraw::OfferOnlyStencilDepthFormats(false);
    nl::win32::ResetUserState();
    nl::diag::ClearFaults();
    nl::diag::TraceTo(nullptr);
    nl::runtime::InstallHost(nullptr);
  }

  nl::host::HeadlessHost host;
};

}  // namespace nl::test
