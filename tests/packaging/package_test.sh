#!/usr/bin/env bash
# The Debian package and `make install`, end to end, in scratch folders of the build tree:
#   build     CPack writes the package of this build tree into SCRATCH/deb and dpkg extracts it
#             into SCRATCH/root, as `apt-get install` would lay it out under /
#   control   its Depends names the Debian package of every shared library that an installed
#             program needs, and the libraries the card plays with
#   files     it holds the programs, the default card unchanged, the desktop entry (valid), the
#             icon at each size, the scalable icon (drawn at 256 px it is the 256 px icon, give or
#             take the edges' smoothing), and a man page for each program that renders without
#             warnings
#   plays     the installed nopalum-render, run from an empty folder without --card, plays the
#             installed card to its final picture and ends with exit code 0; and that card is
#             the one it reads: with its final picture taken away the show stops on its message
#   destdir   `cmake --install` with DESTDIR and a prefix lays out the same files as the package
#   lintian   Debian's own checker finds no error and no warning in the package, whose changelog
#             begins with the package's version
#   web       where the browser build wrote the page (WEB_PAGE, from make web), the package holds
#             its module and page in share/nopalum/web, without the page's card and fonts, and
#             the installed nopalum-card html packs the installed card with them into one file
#
#   package_test.sh STEP BUILD_DIR SCRATCH SOURCE_CARD [WEB_PAGE]
set -euo pipefail
step=$1
build=$2
scratch=$3
source_card=$4
web_page=${5:-}

readonly FINAL_PICTURE=Artworks/bonanniv.jpg
readonly ESCAPE_AT_MS=150000 # virtual time, well after the last beat of the default card
readonly ICON_SIZES="48 128 256"
readonly SCALABLE_MIN_PSNR=22 # dB against the 256 px icon; a shift by 8 px gives 11, ours 27
# The libraries the card plays with, by the Debian package that holds them.
readonly PLAYING_LIBRARIES="libsdl2-2.0-0 libjpeg62-turbo libpng16-16 zlib1g libopenmpt0 libmpg123-0"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

the_deb() {
  local found
  found=$(ls "$scratch"/deb/nopalum_*.deb 2>/dev/null) || fail "no package in $scratch/deb"
  echo "$found"
}

build_package() {
  rm -rf "$scratch"
  mkdir -p "$scratch"
  cpack --config "$build/CPackConfig.cmake" -B "$scratch/deb" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
  dpkg-deb -x "$(the_deb)" "$scratch/root"
  echo "built $(basename "$(the_deb)")"
}

# The shared libraries that the programs under BIN need (their NEEDED entries), by the path this
# machine loads them from, once each.
libraries_needed() {
  local program library
  for program in "$1"/*; do
    for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
      ldd "$program" | awk -v lib="$library" '$1 == lib { print $3; found = 1 }
        END { if (!found) print "missing:" lib }'
    done
  done | while read -r path; do
    [[ $path != missing:* ]] || fail "$(basename "$1") needs ${path#missing:}, not found by ldd"
    readlink -f "$path"
  done | sort -u
}

# The Debian package of each library path on standard input. dpkg knows the /lib names of the
# libraries that a merged /usr also shows under /usr/lib, so both names are asked for, in one
# query of its database.
packages_holding() {
  local paths owners path
  mapfile -t paths
  owners=$(for path in "${paths[@]}"; do echo "$path" "${path#/usr}"; done |
    xargs dpkg -S 2>/dev/null || true)
  for path in "${paths[@]}"; do
    awk -F ': ' -v a="$path" -v b="${path#/usr}" '($2 == a || $2 == b) { print $1; found = 1; exit }
      END { exit !found }' <<<"$owners" || fail "no Debian package holds $path"
  done | sed 's/:[^,]*//g; s/, /\n/g' | sort -u
}

check_control() {
  local depends needed
  depends=$(dpkg-deb -f "$(the_deb)" Depends)
  echo "Depends: $depends"
  needed=$(libraries_needed "$scratch/root/usr/bin" | packages_holding)
  echo "The programs need: ${needed//$'\n'/ }"
  for package in $needed $PLAYING_LIBRARIES; do
    [[ ", $depends," =~ [\ ,]"$package"[\ ,] ]] || fail "Depends lacks $package"
  done
  for field in Package Version Maintainer Section Description Architecture; do
    [ -n "$(dpkg-deb -f "$(the_deb)" "$field")" ] || fail "the package has no $field"
  done
  [ "$(dpkg-deb -f "$(the_deb)" Package)" = nopalum ] || fail "the package is not named nopalum"
}

check_files() {
  local listing root=$scratch/root/usr program size
  listing=$(dpkg-deb -c "$(the_deb)" | awk '{ print $NF }')
  for expected in ./usr/bin/nopalum ./usr/bin/nopalum-render \
    ./usr/share/applications/nopalum.desktop; do
    grep -qx "$expected" <<<"$listing" || fail "the package lacks $expected"
  done
  diff -r "$source_card" "$root/share/nopalum/card" || fail "the installed card differs"
  desktop-file-validate "$root/share/applications/nopalum.desktop" ||
    fail "the desktop entry is not valid"
  grep -qx 'Exec=nopalum' "$root/share/applications/nopalum.desktop" ||
    fail "the desktop entry does not start nopalum"
  for size in $ICON_SIZES; do
    local icon=$root/share/icons/hicolor/${size}x${size}/apps/nopalum.png
    [ -f "$icon" ] || fail "no icon of $size px"
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "$icon is not $size px"
  done
  check_scalable_icon "$root/share/icons/hicolor"
  for program in "$root"/bin/*; do
    local page
    page=$root/share/man/man1/$(basename "$program").1.gz
    [ -f "$page" ] || fail "no man page for $(basename "$program")"
    local warnings
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
      man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page: $warnings"
  done
}

# The scalable icon under the icon theme folder HICOLOR, drawn at 256 px, against the 256 px one.
check_scalable_icon() {
  local svg=$1/scalable/apps/nopalum.svg drawn=$scratch/scalable-256.png psnr
  [ -f "$svg" ] || fail "no scalable icon"
  rsvg-convert -w 256 -h 256 "$svg" -o "$drawn" || fail "$svg cannot be drawn"
  psnr=$(compare -metric PSNR "$drawn" "$1/256x256/apps/nopalum.png" null: 2>&1) || true
  echo "the scalable icon at 256 px against the 256 px icon: $psnr dB"
  awk -v p="$psnr" -v min="$SCALABLE_MIN_PSNR" 'BEGIN { exit !(p + 0 >= min) }' ||
    fail "the scalable icon is not the icon ($psnr dB)"
}

# Plays the card installed under ROOT with ROOT's nopalum-render from an empty folder, and prints
# "exit CODE", then "final" when the final picture was drawn and a frame presented after it, then
# the text of each message box.
play_installed() {
  local root=$1 work
  work=$(mktemp -d "$scratch/run.XXXXXX")
  local code=0
  (cd "$work" && "$root/usr/bin/nopalum-render" --trace trace.jsonl \
    --escape-at-ms "$ESCAPE_AT_MS" 2>stderr.txt) || code=$?
  echo "exit $code"
  awk -v final="${FINAL_PICTURE//\//\\\\\\\\}" '
    /"event":"surface"/ && index($0, "\"file\":\"" final "\"") {
      match($0, /"id":[0-9]+/); id = substr($0, RSTART + 5, RLENGTH - 5)
    }
    /"event":"blt/ && id != "" && index($0, "\"src\":" id ",") { drawn = 1 }
    /"event":"frame"/ && drawn { shown = 1 }
    /"event":"messagebox"/ { print }
    END { if (shown) print "final" }' "$work/trace.jsonl"
}

check_plays() {
  local report
  report=$(play_installed "$scratch/root")
  echo "$report"
  [ "$(head -n 1 <<<"$report")" = "exit 0" ] || fail "the installed render did not end with 0"
  grep -qx final <<<"$report" || fail "the final picture was never presented"
  ! grep -q messagebox <<<"$report" || fail "the installed card stopped on a message"

  rm -rf "$scratch/damaged"
  cp -a "$scratch/root" "$scratch/damaged"
  rm "$scratch/damaged/usr/share/nopalum/card/$FINAL_PICTURE"
  report=$(play_installed "$scratch/damaged")
  echo "$report"
  grep -q messagebox <<<"$report" || fail "the render did not read the installed card"
  ! grep -qx final <<<"$report" || fail "a final picture that is not there was presented"
}

# Every file below DIR, by its path from DIR, in order.
files_below() {
  (cd "$1" && find . -type f | sort)
}

check_destdir() {
  local destdir=$scratch/destdir
  rm -rf "$destdir"
  DESTDIR="$destdir" cmake --install "$build" --prefix /usr/local >"$scratch/install.log" ||
    fail "cmake --install failed"
  diff <(files_below "$scratch/root/usr") <(files_below "$destdir/usr/local") ||
    fail "make install lays out other files than the package"
  diff -r "$source_card" "$destdir/usr/local/share/nopalum/card" ||
    fail "the card installed by make install differs"
}

# Debian's checker: its errors and warnings fail the test; what it calls information (hardening
# notes, among them) is left alone.
check_lintian() {
  local deb version tags
  deb=$(the_deb)
  version=$(dpkg-deb -f "$deb" Version)
  zcat "$scratch/root/usr/share/doc/nopalum/changelog.gz" | head -n 1 |
    grep -q "^nopalum ($version) " || fail "the changelog does not begin with version $version"
  tags=$(lintian --fail-on error,warning "$deb" 2>"$scratch/lintian.err") ||
    fail "lintian: $tags $(cat "$scratch/lintian.err")"
  echo "lintian: ${tags:-no error, no warning}"
}

check_web() {
  local web=$scratch/root/usr/share/nopalum/web html=$scratch/card.html
  if [ ! -f "$web_page/nopalum.wasm" ]; then
    echo "SKIPPED: no page built in $web_page (make web builds it)"
    exit 77
  fi
  cmp "$web_page/nopalum.wasm" "$web/nopalum.wasm" || fail "the package's module is not the built one"
  for left_out in card.data card.json fonts; do
    [ ! -e "$web/$left_out" ] || fail "the package's page holds $left_out"
  done
  "$scratch/root/usr/bin/nopalum-card" html "$scratch/root/usr/share/nopalum/card" "$html" ||
    fail "the installed nopalum-card html failed"
  grep -q 'data-file="nopalum.wasm"' "$html" || fail "$html carries no module"
  grep -q 'data-file="card.data"' "$html" || fail "$html carries no card"
}


case $step in
  build) build_package ;;
  control) check_control ;;
  files) check_files ;;
  plays) check_plays ;;
  destdir) check_destdir ;;
  lintian) check_lintian ;;
  web) check_web ;;
  *) fail "unknown step $step" ;;
esac
echo "ok: $step"
