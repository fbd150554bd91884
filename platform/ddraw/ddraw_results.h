// DirectDraw result codes. DD_OK is 0; every other result names a failure. The list of the
// 117 error codes lives in ddraw_results.def, so that the constants and the engine's name
// table cannot drift apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

using HRESULT = std::int32_t;

constexpr HRESULT DD_OK = 0;
constexpr HRESULT DD_FALSE = 1;

#define DDRAW_RESULT(name, value) constexpr HRESULT name = static_cast<HRESULT>(value##u);
#include "platform/ddraw/ddraw_results.def"
#undef DDRAW_RESULT

namespace nl::ddraw {

// The result named as the system's messages name it ("DDERR_SURFACELOST", "DD_OK"), or nothing
// for a name that is not a DirectDraw result.
std::optional<HRESULT> ResultNamed(std::string_view name);

}  // namespace nl::ddraw
