#!/usr/bin/env bash
# The host's own error box, on an X server without any core fonts (SDL's box cannot open there),
# answered with the mouse: in the probe's window, and in a small window of its own when the box
# comes before the probe has a window. The box must show (its caption bar's red and the text's
# ink), a click beside the OK button must leave it open, and a click on OK must end the program
# through the same path as Enter (the exit hook runs, exit code 0).
#   own_error_box_test.sh <probe>
set -euo pipefail
probe=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../../support/real_window.sh"

readonly CAPTION='#8A1C1C' INK='#000000' MIN_CAPTION=5000 MIN_INK=300
# Points of each window, from platform/host/sdl/error_box_picture.cpp's layout of the one-line
# box (caption bar 28 rows, padding 16, button 96 x 30 at the bottom's middle):
#   early  its own window of 600 x 166: the box with a margin of 20 around it
#   late   the probe's full-screen window of 1024 x 768, the 640 x 480 picture shown 1:1 in its
#          middle (from 192, 144), the box 560 x 126 in the picture's middle
# CASE  PROBE_ERROR_BOX  WINDOW TITLE  SIZE  BESIDE OK (on the caption bar)  ON OK
readonly CASES="
early|early|^Nopa Lum! error box probe$|600x166|300 34|300 115
late|1|^Nopa Lum! window exit probe$|1024x768|512 335|512 416"

if [[ ${2:-} != inside ]]; then
  nl_require_tools xvfb-run xdotool import convert timeout
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir "$work/no-fonts"
  nl_rerun_on_x "-screen 0 1024x768x24 -fp $work/no-fonts" "$work" "$probe"
fi
work=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

pid=""
trap '[[ -z $pid ]] || kill -KILL "$pid" 2>/dev/null || true' EXIT

# How many pixels of picture FILE have exactly COLOUR.
pixels_of() {
  convert "$1" txt:- | grep -ci " $2 " || true
}

click() {
  xdotool mousemove --window "$1" $2 click 1
}

while IFS='|' read -r name mode title size beside on_ok; do
  [[ -n $name ]] || continue
  PROBE_ERROR_BOX=$mode "$probe" >"$work/out" 2>"$work/err" &
  pid=$!
  tries=0
  until grep -q "the host shows its own" "$work/err"; do
    nl_running "$pid" || fail "$name: the probe ended without its own box: $(cat "$work/err")"
    ((tries++ < 300)) || fail "$name: SDL's message box did not fail as it should without fonts"
    sleep 0.1
  done
  window=$(nl_wait_window "$title" 20) || fail "$name: no window titled $title"
  geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')
  [[ $geometry == "$size" ]] || fail "$name: the box's window is $geometry, not $size"
  found=no
  for _ in $(seq 30); do
    import -window "$window" "$work/box.png"
    caption=$(pixels_of "$work/box.png" "$CAPTION")
    ink=$(pixels_of "$work/box.png" "$INK")
    if ((caption >= MIN_CAPTION && ink >= MIN_INK)); then
      found=yes
      break
    fi
    sleep 0.2
  done
  echo "$name: a window of $geometry, $caption caption pixels, $ink ink pixels"
  [[ $found == yes ]] || fail "$name: the box never showed in its window"

  click "$window" "$beside"
  ! nl_ended_within "$pid" 10 || fail "$name: a click beside OK ended the box"
  click "$window" "$on_ok"
  nl_ended_within "$pid" 100 || fail "$name: the probe still runs 10 s after a click on OK"
  code=0
  wait "$pid" || code=$?
  pid=""
  echo "$name: a click on OK ended the probe with exit code $code"
  ((code == 0)) || fail "$name: exit code $code after a click on OK"
  grep -q "exit hook ran" "$work/out" || fail "$name: the exit hook did not run"
done <<<"$CASES"
