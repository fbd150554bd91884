#!/usr/bin/env bash
# The host's own error box on an X server without any core fonts, where SDL's message box cannot
# open: a card whose first background is missing stops with "Couldn't open JPEG-File!". The box
# must show in the show's window (the screen is no longer black where the box is, and has the
# box's face, ink and caption colours there), stderr must name the missing file in the very line
# that nopalum-render prints for the same card, and a real Enter
# key, pressed without clicking or focusing the window first, must end the program with exit code
# 0; Escape likewise. A last run ends the box with SIGTERM instead, which must end the program as
# OK does (exit code 0).
#   error_box_no_fonts_test.sh <nopalum> <card>
set -euo pipefail
nopalum=$1
card=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../support/real_window.sh"

readonly SCREEN=1280x960  # the 640 x 480 frame at exactly 2x
readonly MISSING=vd-nopalum-1erp-fond.jpg
# The box's colours (platform/host/sdl/error_box_picture.h) and where the screen must show them:
# the caption bar (red, with the caption's white letters) and the band of the text's one line (the
# face, with the text's black letters), each a region of the 1280 x 960 screen, with the least
# number of pixels of each colour there.
readonly FACE='#E4E4E4' INK='#000000' CAPTION='#8A1C1C' CAPTION_INK='#FFFFFF'
readonly CAPTION_REGION=1100x50+100+356 TEXT_REGION=1100x40+100+438
readonly MIN_CAPTION=30000 MIN_CAPTION_INK=1000 MIN_FACE=20000 MIN_INK=2000

if [[ ${3:-} != inside ]]; then
  nl_require_tools Xvfb xdotool xmessage import convert timeout
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp -R "$card" "$work/card"
  rm "$work/card/Artworks/$MISSING"
  mkdir "$work/no-fonts"
  nl_rerun_on_x "-screen 0 ${SCREEN}x24 -fp $work/no-fonts" "$work" "$nopalum" "$work/card"
fi

work=$4
nl_guard_program "$work/log" nopalum

# Another client holds the keyboard focus when nopalum starts, as the terminal it was started from
# does on an X server without a window manager. SDL hands the new window the focus there; that the
# box takes it back from a client that got it later is the own error box test's to show
# (tests/platform/host/sdl).
xmessage -title "another client" -geometry -0-0 "another client" &
other_pid=$!
other=$(nl_wait_window '^another client$' 10) || nl_fail "the other client's window never appeared"

# Starts nopalum on the card and waits until SDL has refused its box and the host shows its own.
start_until_own_box() {
  timeout 5 xdotool windowfocus --sync "$other"
  SDL_AUDIODRIVER=dummy "$nopalum" "$card" >"$work/log" 2>&1 &
  pid=$!
  window=$(nl_wait_window '^Nopa Lum!$' 30) || nl_fail "the window never appeared"
  nl_wait_for_line "$work/log" "the host shows its own" "$pid" nopalum
}

start_until_own_box
readonly REPORT="Zenta Error: Couldn't open JPEG-File! (while opening Artworks\\$MISSING)"
grep -qxF "$REPORT" "$work/log" || nl_fail "stderr does not name the missing file"
# The headless renderer reports the same card's box in the same line: one report, whatever host.
"$(dirname "$nopalum")/nopalum-render" --card "$card" --quiet >/dev/null 2>"$work/render.log" ||
  true
grep -qxF "$REPORT" "$work/render.log" ||
  nl_fail "nopalum-render reports the box otherwise: $(cat "$work/render.log")"

# The box is drawn shortly after SDL's refusal: look until it shows.
found=no
for _ in $(seq 50); do
  import -window root "$work/shot.png"
  caption=$(nl_pixels_of "$work/shot.png" "$CAPTION" "$CAPTION_REGION")
  caption_ink=$(nl_pixels_of "$work/shot.png" "$CAPTION_INK" "$CAPTION_REGION")
  face=$(nl_pixels_of "$work/shot.png" "$FACE" "$TEXT_REGION")
  ink=$(nl_pixels_of "$work/shot.png" "$INK" "$TEXT_REGION")
  if ((caption >= MIN_CAPTION && caption_ink >= MIN_CAPTION_INK && face >= MIN_FACE &&
    ink >= MIN_INK)); then
    found=yes
    break
  fi
  sleep 0.2
done
echo "caption bar: $caption red, $caption_ink white; text line: $face face, $ink ink pixels"
[[ $found == yes ]] || nl_fail "the box never showed on the screen"
# Outside the box the screen stays as the show left it: black, nothing was presented yet.
outside=$(nl_pixels_of "$work/shot.png" "$INK" 1280x100+0+0)
((outside == 1280 * 100)) || nl_fail "the screen above the box is not black ($outside black pixels)"

# The box has taken the keyboard focus: the keys answer it without a click or a focus request.
xdotool key --clearmodifiers Return
nl_expect_exit nopalum Enter
start_until_own_box
xdotool key --clearmodifiers Escape
nl_expect_exit nopalum Escape

start_until_own_box
sleep 0.5
kill -TERM "$pid"
nl_expect_exit nopalum SIGTERM
kill "$other_pid"
