// show_render_scenario: the setup step of the end-to-end tests' CTest fixtures. Renders the
// scenarios of tests/show/scenarios.h into the build tree:
//   show_render_scenario whole_show
//   show_render_scenario damaged_cards
//   show_render_scenario first_seconds
// Exits 0 when nopalum-render ran to an exit code (what that code says is the tests' to judge).
#include <cstdio>
#include <string>

#include "tests/show/scenarios.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: show_render_scenario whole_show | damaged_cards | first_seconds\n");
    return 2;
  }
  return nl::test::RenderScenarios(argv[1]) ? 0 : 1;
}
