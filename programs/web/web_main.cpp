// nopalum_web: the card in a browser page. The page's script starts it ("--virtual" for the
// headless host's virtual time) once the card's files are in /card and the person has opened it;
// it plays the show there on the web host and ends as nopalum-render does: Escape one second after
// the closing song has finished, unless the person pressed it first.
//
// Frames are numbered as nopalum-render numbers its --frames files: the first picture presented is
// frame 1, and every Present counts, whether or not the picture changed.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/host/web/browser_page.h"
#include "platform/host/web/web_host.h"
#include "platform/win32/win32_types.h"
#include "programs/common/start_up.h"
#include "programs/render/show_watcher.h"

namespace {

constexpr const char* kCardFolder = "/card";

nl::host::WebHost::Time TimeAsked(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--virtual") == 0) return nl::host::WebHost::Time::Virtual;
  }
  return nl::host::WebHost::Time::Real;
}

}  // namespace

int main(int argc, char** argv) {
  // The process never returns from main (it ends through the runtime's exit), so these live as
  // long as it runs.
  static nl::host::BrowserPage page;
  static nl::host::WebHost host(page, TimeAsked(argc, argv));
  static nl::render::ShowWatcher watcher;
  host.SetFrameListener([](std::uint64_t, std::uint32_t ms) {
    watcher.FramePresented(ms);
    if (std::optional<std::uint32_t> escapeMs = watcher.TakeEscapeDueMs()) {
      host.PressKeyAtMs(*escapeMs, VK_ESCAPE);
    }
  });
  if (::chdir(kCardFolder) != 0) {
    std::perror("nopalum: /card");
    return 2;
  }
  nl::programs::RunProcessOn(host);
}
