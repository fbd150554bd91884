#!/usr/bin/env bash
# The host's own error box, on an X server without any core fonts (SDL's box cannot open there),
# answered with the mouse: in the probe's window, and in a small window of its own when the box
# comes before the probe has a window. The box must show (its caption bar's red and the text's
# ink), a click beside the OK button must leave it open, and a click on OK must end the program
# through the same path as Enter (the exit hook runs, exit code 0). Last, the box must take the
# keyboard focus itself: on an X server without a window manager nobody else hands it out.
#   own_error_box_test.sh <probe>
set -euo pipefail
probe=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../../support/real_window.sh"

readonly CAPTION='#8A1C1C' INK='#000000' MIN_CAPTION=5000 MIN_INK=300
# Points of each window, from platform/host/sdl/error_box_picture.cpp's layout of the one-line
# box (caption bar 28 rows, padding 16, button 96 x 30 at the bottom's middle):
#   early  its own window of 600 x 166: the box with a margin of 20 around it
#   late   the probe's full-screen window of 1024 x 768, the 640 x 480 picture scaled by 1.6 to
#          fill it, the box 560 x 126 in the picture's middle (OK's middle at picture row 272)
# CASE  PROBE_ERROR_BOX  WINDOW TITLE  SIZE  BESIDE OK (on the caption bar)  ON OK
readonly CASES="
early|early|^Nopa Lum! error box probe$|600x166|300 34|300 115
late|1|^Nopa Lum! window exit probe$|1024x768|512 306|512 435"

if [[ ${2:-} != inside ]]; then
  nl_require_tools Xvfb xdotool xmessage import convert timeout
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir "$work/no-fonts"
  nl_rerun_on_x "-screen 0 1024x768x24 -fp $work/no-fonts" "$work" "$probe"
fi
work=$3

nl_guard_program "$work/err" probe

click() {
  xdotool mousemove --window "$1" $2 click 1
}

while IFS='|' read -r name mode title size beside on_ok; do
  [[ -n $name ]] || continue
  PROBE_ERROR_BOX=$mode "$probe" >"$work/out" 2>"$work/err" &
  pid=$!
  nl_wait_for_line "$work/err" "the host shows its own" "$pid" "the probe ($name)"
  window=$(nl_wait_window "$title" 20) || nl_fail "$name: no window titled $title"
  geometry=$(nl_window_size "$window")
  [[ $geometry == "$size" ]] || nl_fail "$name: the box's window is $geometry, not $size"
  found=no
  for _ in $(seq 30); do
    import -window "$window" "$work/box.png"
    caption=$(nl_pixels_of "$work/box.png" "$CAPTION")
    ink=$(nl_pixels_of "$work/box.png" "$INK")
    if ((caption >= MIN_CAPTION && ink >= MIN_INK)); then
      found=yes
      break
    fi
    sleep 0.2
  done
  echo "$name: a window of $geometry, $caption caption pixels, $ink ink pixels"
  [[ $found == yes ]] || nl_fail "$name: the box never showed in its window"

  click "$window" "$beside"
  ! nl_ended_within "$pid" 10 || nl_fail "$name: a click beside OK ended the box"
  click "$window" "$on_ok"
  nl_expect_exit "the probe ($name)" "a click on OK"
  grep -q "exit hook ran" "$work/out" || nl_fail "$name: the exit hook did not run"
done <<<"$CASES"

# Another client holds the keyboard focus when the box comes (as the terminal the card was started
# from may, the show's window having had it first): the box must take it, and Enter, pressed
# without a click or a focus request, must answer the box.
xmessage -title "another client" -geometry -0-0 "another client" &
other_pid=$!
other=$(nl_wait_window '^another client$' 10) || nl_fail "the other client's window never appeared"
mkfifo "$work/ask"
PROBE_ERROR_BOX=on-input "$probe" <"$work/ask" >"$work/out" 2>"$work/err" &
pid=$!
exec 4>"$work/ask"
window=$(nl_wait_window '^Nopa Lum! window exit probe$' 20) || nl_fail "focus: no probe window"
timeout 5 xdotool windowfocus --sync "$other" || true
[[ $(xdotool getwindowfocus) == "$other" ]] || nl_fail "focus: the other client cannot take it"
echo box >&4
nl_wait_for_line "$work/err" "the host shows its own" "$pid" "the probe (focus)"
for _ in $(seq 50); do
  [[ $(xdotool getwindowfocus) == "$window" ]] && break
  sleep 0.1
done
[[ $(xdotool getwindowfocus) == "$window" ]] ||
  nl_fail "the box did not take the keyboard focus from the other client"
xdotool key --clearmodifiers Return
nl_expect_exit "the probe (focus)" Enter
exec 4>&-
kill "$other_pid"
