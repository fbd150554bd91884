#!/bin/sh
# bench_page: the default card's page (build/web, made by `make web`) in Debian's chromium,
# headless, beside the program playing the same card in a window on its own Xvfb (1280 x 960, the
# page's viewport), one after the other in the same run; prints the share of one core each takes
# over the same stretch of the show and the ratio. Skipped, saying why, without the page, chromium,
# node with puppeteer-core (tests/web) or Xvfb. PAGE=<folder> measures another page.
#   bench_page
set -u
bin=$(cd "$(dirname "$0")" && pwd)
source_dir="@PROJECT_SOURCE_DIR@"
page=${PAGE:-@NL_WEB_PAGE@}

skip() {
  echo "bench_page: skipped, $1"
  exit 0
}
[ -f "$page/index.html" ] || skip "no page in $page (make web)"
command -v Xvfb >/dev/null 2>&1 || skip "no Xvfb"
command -v node >/dev/null 2>&1 || skip "no node"
[ -x "${NL_CHROMIUM:-/usr/bin/chromium}" ] || skip "no chromium"
[ -d "$source_dir/tests/web/node_modules/puppeteer-core" ] ||
  skip "no puppeteer-core (npm ci --prefix tests/web)"
exec node "$source_dir/bench/web/page_beside_program.mjs" --page "$page" \
  --program "$bin/nopalum" --card "$source_dir/card"
