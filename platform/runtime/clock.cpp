// The runtime's clock: milliseconds since start from the host, under the poll rule.
#include "platform/host/host.h"
#include "platform/runtime/runtime.h"

namespace rt {

clock_t clock() {
  nl::host::NotePoll();
  return static_cast<clock_t>(nl::host::Current().NowMs());
}

}  // namespace rt
