// The DirectDraw results by name, from the same list as their constants.
#include "platform/ddraw/ddraw_results.h"

namespace nl::ddraw {

std::optional<HRESULT> ResultNamed(std::string_view name) {
  struct Named {
    std::string_view name;
    HRESULT value;
  };
  static constexpr Named kResults[] = {
      {"DD_OK", DD_OK},
      {"DD_FALSE", DD_FALSE},
#define DDRAW_RESULT(name, value) {#name, name},
#include "platform/ddraw/ddraw_results.def"
#undef DDRAW_RESULT
  };
  for (const Named& result : kResults) {
    if (result.name == name) return result.value;
  }
  return std::nullopt;
}

}  // namespace nl::ddraw
