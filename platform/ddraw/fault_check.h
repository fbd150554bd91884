// Every DirectDraw operation first asks fault injection whether this call is to fail.
#pragma once

#include "platform/diag/faults.h"

#define NL_DDRAW_FAULT(operation) \
  if (const auto injected = nl::diag::FaultFor(operation); injected.has_value()) return *injected
