#!/usr/bin/env bash
# The host's own error box on an X server without any core fonts, where SDL's message box cannot
# open: a card whose first background is missing stops with "Couldn't open JPEG-File!". The box
# must show in the show's window (the screen is no longer black where the box is, and has the
# box's face, ink and caption colours there), stderr must name the missing file, and a real Enter
# key must end the program with exit code 0. A second run ends the box with SIGTERM instead, which
# must end the program as OK does (exit code 0).
#   error_box_no_fonts_test.sh <nopalum> <card>
set -euo pipefail
nopalum=$1
card=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../support/real_window.sh"
. "$here/real_nopalum.sh"

readonly SCREEN=1280x960  # the 640 x 480 frame at exactly 2x
readonly MISSING=vd-nopalum-1erp-fond.jpg
# The box's colours (platform/host/sdl/error_box_picture.h) and where the screen must show them:
# the caption bar (red, with the caption's white letters) and the band of the text's one line (the
# face, with the text's black letters), each a region of the 1280 x 960 screen, with the least
# number of pixels of each colour there.
readonly FACE='#E4E4E4' INK='#000000' CAPTION='#8A1C1C' CAPTION_INK='#FFFFFF'
readonly CAPTION_REGION=1100x50+100+356 TEXT_REGION=1100x40+100+438
readonly MIN_CAPTION=30000 MIN_CAPTION_INK=1000 MIN_FACE=20000 MIN_INK=2000

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# How many pixels of REGION of picture FILE have exactly COLOUR.
pixels_of() {
  convert "$1" -crop "$2" +repage txt:- | grep -ci " $3 " || true
}

if [[ ${3:-} != inside ]]; then
  nl_require_tools xvfb-run xdotool import convert timeout
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp -R "$card" "$work/card"
  rm "$work/card/Artworks/$MISSING"
  mkdir "$work/no-fonts"
  nopalum_rerun_on_x "-screen 0 ${SCREEN}x24 -fp $work/no-fonts" "$work" "$nopalum" "$work/card"
fi

work=$4
nopalum_guard

# Starts nopalum on the card and waits until SDL has refused its box and the host shows its own.
start_until_own_box() {
  SDL_AUDIODRIVER=dummy "$nopalum" "$card" >"$work/log" 2>&1 &
  pid=$!
  window=$(nl_wait_window '^Nopa Lum!$' 30) || fail "the window never appeared"
  local tries=0
  until grep -q "the host shows its own" "$work/log"; do
    nl_running "$pid" || fail "nopalum ended without showing the box"
    ((tries++ < 300)) || fail "SDL's message box did not fail as it should without fonts"
    sleep 0.1
  done
}

# Waits for nopalum to end after WHAT (the first argument) and checks that its exit code is 0.
expect_exit_zero_after() {
  nl_ended_within "$pid" 100 || fail "nopalum still runs 10 s after $1"
  local code=0
  wait "$pid" || code=$?
  pid=""
  echo "$1 ended nopalum with exit code $code"
  ((code == 0)) || fail "exit code $code after $1"
}

start_until_own_box
grep -qF "Couldn't open JPEG-File! (while opening Artworks\\$MISSING)" "$work/log" ||
  fail "stderr does not name the missing file"

# The box is drawn shortly after SDL's refusal: look until it shows.
found=no
for _ in $(seq 50); do
  import -window root "$work/shot.png"
  caption=$(pixels_of "$work/shot.png" "$CAPTION_REGION" "$CAPTION")
  caption_ink=$(pixels_of "$work/shot.png" "$CAPTION_REGION" "$CAPTION_INK")
  face=$(pixels_of "$work/shot.png" "$TEXT_REGION" "$FACE")
  ink=$(pixels_of "$work/shot.png" "$TEXT_REGION" "$INK")
  if ((caption >= MIN_CAPTION && caption_ink >= MIN_CAPTION_INK && face >= MIN_FACE &&
    ink >= MIN_INK)); then
    found=yes
    break
  fi
  sleep 0.2
done
echo "caption bar: $caption red, $caption_ink white; text line: $face face, $ink ink pixels"
[[ $found == yes ]] || fail "the box never showed on the screen"
# Outside the box the screen stays as the show left it: black, nothing was presented yet.
outside=$(pixels_of "$work/shot.png" 1280x100+0+0 "$INK")
((outside == 1280 * 100)) || fail "the screen above the box is not black ($outside black pixels)"

timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers Return
expect_exit_zero_after Enter

start_until_own_box
sleep 0.5
kill -TERM "$pid"
expect_exit_zero_after SIGTERM
