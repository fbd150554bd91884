// nopalum_web: the card in a browser page. The page's script starts it ("--virtual" for the
// headless host's virtual time) once the card's files are in /card and the person has opened it;
// it plays the show there on the web host and ends as nopalum-render does: Escape one second after
// the closing song has finished, unless the person pressed it first. The page hears of the clip
// of each frame for its captions (page_captions.h).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/host/web/browser_page.h"
#include "platform/host/web/web_host.h"
#include "programs/common/play_card.h"
#include "programs/web/page_captions.h"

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
  std::string mistake;
  const std::filesystem::path card = nl::programs::ChooseCard(kCardFolder, mistake);
  if (card.empty()) {
    std::fprintf(stderr, "nopalum: %s\n", mistake.c_str());
    return 2;
  }
  // The process never returns from main (it ends through the runtime's exit), so these live as
  // long as it runs.
  static nl::host::BrowserPage page;
  static nl::host::WebHost host(page, TimeAsked(argc, argv));
  static nl::programs::CardPlay play(host, nl::programs::ShowEnd::AfterTheClosingSong);
  static nl::web::PageCaptions captions;
  play.Follow(captions);
  return play.Play(card, "nopalum");
}
