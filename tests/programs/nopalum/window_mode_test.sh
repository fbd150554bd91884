#!/usr/bin/env bash
# nopalum --window in a real window: the window is the 640 x 480 picture at the largest whole
# factor that fits the desktop; Alt+Enter switches to full screen (the window covers the screen,
# the picture keeps its aspect between black bars) and back, F11 does the same, all while the show
# plays on; Escape then ends it with exit code 0. A switch does not hold up the show: the host's
# counters (NOPALUM_HOST_COUNTERS) give the shortest and the longest time that its frame loop
# stood still for one, and the shortest must stay below the 1.5 frame periods after which a tick
# is missed. The shortest, because a wait built into switching (SDL waiting 100 ms for a window
# manager that is not there) is in every switch, while a busy machine stretches only some of
# them: SDL's own waits for the X server's answers, screenshots that hold the server.
#   window_mode_test.sh <nopalum> <card>
set -euo pipefail
nopalum=$1
card=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../support/real_window.sh"
. "$here/real_nopalum.sh"

# 1600 x 1100: the window is the picture at 2x (1280 x 960); full screen leaves bars of 160
# columns at each side and 70 rows above and below the same 2x picture.
readonly SCREEN=1600x1100 WINDOWED=1280x960 BAR=160x1100+0+0
readonly SWITCHES=4 SHORTEST_SWITCH_MAX_US=25000 # 1.5 periods of 60 Hz

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if [[ ${3:-} != inside ]]; then
  nl_require_tools xvfb-run xdotool import convert timeout
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  nopalum_rerun_on_x "-screen 0 ${SCREEN}x24" "$work" "$nopalum" "$card"
fi

work=$4
nopalum_guard

size_of() {
  xdotool getwindowgeometry "$1" | sed -n 's/^ *Geometry: //p'
}

# Waits up to 5 s for the window to have SIZE.
expect_size() {
  local size=""
  for _ in $(seq 50); do
    size=$(size_of "$window")
    [[ $size == "$1" ]] && return 0
    nl_running "$pid" || fail "nopalum ended ($2)"
    sleep 0.1
  done
  fail "$2: the window is $size, not $1"
}

# The brightest channel value (0 to 1) and the mean of REGION of the screen.
brightness() {
  convert "$work/shot.png" -crop "$1" +repage -format '%[fx:maxima] %[fx:mean]' info:
}

press() {
  timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers "$1"
}

SDL_AUDIODRIVER=dummy NOPALUM_HOST_COUNTERS=1 "$nopalum" --window "$card" >"$work/log" 2>&1 &
pid=$!
window=$(nl_wait_window '^Nopa Lum!$' 30) || fail "the window never appeared"
expect_size "$WINDOWED" "--window"

for key in alt+Return F11; do
  press "$key"
  expect_size "$SCREEN" "$key to full screen"
  sleep 0.5
  import -window root "$work/shot.png"
  read -r bar_max _ <<<"$(brightness "$BAR")"
  read -r _ picture_mean <<<"$(brightness "${WINDOWED}+160+70")"
  echo "$key: full screen, bar brightest $bar_max, picture mean $picture_mean"
  awk -v m="$bar_max" 'BEGIN { exit !(m == 0) }' ||
    fail "$key: the picture does not keep its aspect (the bar is lit)"
  awk -v m="$picture_mean" 'BEGIN { exit !(m > 0.1) }' || fail "$key: no picture in full screen"
  press "$key"
  expect_size "$WINDOWED" "$key back to the window"
  echo "$key: back to a window of $WINDOWED"
done

press Escape
nl_ended_within "$pid" 100 || fail "nopalum still runs 10 s after Escape"
code=0
wait "$pid" || code=$?
pid=""
((code == 0)) || fail "exit code $code after Escape"
counters=$(grep '^host:' "$work/log") || fail "the host printed no counters"
echo "$counters"
read -r switches shortest < <(sed -n \
  's/.* \([0-9]*\) switches, the shortest \([0-9]*\) us, .*/\1 \2/p' <<<"$counters")
((switches == SWITCHES)) || fail "the host counted ${switches:-no} switches, not $SWITCHES"
((shortest < SHORTEST_SWITCH_MAX_US)) || fail "every switch held the show up, one $shortest us"
