// The SDL2 host started for a program. Apart from RunProcessOnSdlHost, so that a program without
// WinMain (nopalum-pacing) can start the host without linking the process start.
//
// The one place where the environment reaches the host: the NOPALUM_* variables below are read
// here, once, into the host's settings. They serve measurements and tests, not players:
//   NOPALUM_PRESENTER=renderer|surface  the presenter, instead of the rule (presenter.h)
//   NOPALUM_HOST_COUNTERS               the host's counters on stderr at the end
//   NOPALUM_FIRST_PICTURE=FILE          the first picture written to FILE (first_picture_file.h)
#include <cstdlib>
#include <string_view>

#include "programs/common/sdl_start_up.h"

namespace nl::programs {
namespace {

host::SdlHost::Settings WithTheEnvironment(host::SdlHost::Settings settings) {
  const char* presenter = std::getenv("NOPALUM_PRESENTER");
  const std::string_view wanted = presenter != nullptr ? presenter : "";
  if (wanted == "renderer") settings.presenter = host::PresenterChoice::Renderer;
  if (wanted == "surface") settings.presenter = host::PresenterChoice::Surface;
  settings.reportCounters = std::getenv("NOPALUM_HOST_COUNTERS") != nullptr;
  if (const char* file = std::getenv("NOPALUM_FIRST_PICTURE")) settings.firstPictureFile = file;
  return settings;
}

}  // namespace

host::SdlHost* StartSdlHost(const host::SdlHost::Settings& settings) {
  // Lives until the process ends: the runtime's exit finishes it after WinMain returns.
  static host::SdlHost host;
  host.Configure(WithTheEnvironment(settings));
  return host.Start() ? &host : nullptr;
}

}  // namespace nl::programs
