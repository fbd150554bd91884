// The runtime's clock: milliseconds since start from the host, under the poll rule.
#include "platform/runtime/installed_host.h"
#include "platform/runtime/runtime.h"

namespace rt {

clock_t clock() {
  nl::runtime::NotePoll();
  return static_cast<clock_t>(nl::runtime::CurrentHost().NowMs());
}

}  // namespace rt
