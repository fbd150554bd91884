// The platform tests' name for the one headless-host fixture of tests/support.
#pragma once

#include "tests/support/headless_fixture.h"

using HeadlessTest = nl::test::HeadlessHostTest;
