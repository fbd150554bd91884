#!/usr/bin/env bash
# nopalum --window in a real window: the window is the 640 x 480 picture at the largest whole
# factor that fits the desktop; Alt+Enter switches to full screen (the window covers the screen,
# the picture keeps its aspect between black bars) and back, F11 does the same, and after each
# switch the show plays on (a later screenshot differs); Escape then ends it with exit code 0.
# There is no window manager on the test's X server: SDL's full-screen request would wait for an
# answer that never comes, so the host must make full screen by the window's own geometry alone.
# Its counters (NOPALUM_HOST_COUNTERS) say how each switch into full screen was made; the time the
# frame loop stood still for a switch is printed for information.
#   window_mode_test.sh <nopalum> <card>
set -euo pipefail
nopalum=$1
card=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../support/real_window.sh"

# 1600 x 1100: the window is the picture at 2x (1280 x 960); full screen leaves bars of 160
# columns at each side and 70 rows above and below the same 2x picture.
readonly SCREEN=1600x1100 WINDOWED=1280x960 BAR=160x1100+0+0
readonly SWITCHES=4 INTO_FULL_SCREEN=2

if [[ ${3:-} != inside ]]; then
  nl_require_tools Xvfb xdotool import convert timeout
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  nl_rerun_on_x "-screen 0 ${SCREEN}x24" "$work" "$nopalum" "$card"
fi

work=$4
nl_guard_program "$work/log" nopalum

# Waits up to 5 s for the window to have SIZE.
expect_size() {
  local size=""
  for _ in $(seq 50); do
    size=$(nl_window_size "$window")
    [[ $size == "$1" ]] && return 0
    nl_running "$pid" || nl_fail "nopalum ended ($2)"
    sleep 0.1
  done
  nl_fail "$2: the window is $size, not $1"
}

# The brightest channel value (0 to 1) and the mean of REGION of the screen.
brightness() {
  convert "$work/shot.png" -crop "$1" +repage -format '%[fx:maxima] %[fx:mean]' info:
}

# Prints the signature of a screenshot of the screen, taken into FILE under work/.
screen_signature() {
  import -window root "$work/$1"
  identify -format '%#' "$work/$1"
}

# Waits up to 10 s, twice, for the screen to change after WHAT: once for the window's new
# contents, once more for the show, which plays on.
expect_show_plays_on() {
  local before now change
  before=$(screen_signature before.png)
  for change in "its new contents" "the show playing on"; do
    for _ in $(seq 50); do
      sleep 0.2
      nl_running "$pid" || nl_fail "nopalum ended ($1)"
      now=$(screen_signature now.png)
      [[ $now == "$before" ]] || break
    done
    [[ $now != "$before" ]] || nl_fail "$1: the picture stood still for 10 s (before $change)"
    before=$now
  done
}

# Waits up to 10 s for a screenshot in full screen whose bars (BAR) are black and whose picture
# is lit, and prints the brightest value of the bars and the mean of the picture.
full_screen_shot() {
  local bar_max picture_mean
  for _ in $(seq 50); do
    import -window root "$work/shot.png"
    read -r bar_max _ <<<"$(brightness "$BAR")"
    read -r _ picture_mean <<<"$(brightness "${WINDOWED}+160+70")"
    awk -v m="$bar_max" -v p="$picture_mean" 'BEGIN { exit !(m == 0 && p > 0.1) }' && break
    sleep 0.2
  done
  echo "$bar_max $picture_mean"
}

SDL_AUDIODRIVER=dummy NOPALUM_HOST_COUNTERS=1 "$nopalum" --window "$card" >"$work/log" 2>&1 &
pid=$!
window=$(nl_wait_window '^Nopa Lum!$' 30) || nl_fail "the window never appeared"
expect_size "$WINDOWED" "--window"

for key in alt+Return F11; do
  nl_press "$window" "$key"
  expect_size "$SCREEN" "$key to full screen"
  read -r bar_max picture_mean <<<"$(full_screen_shot)"
  echo "$key: full screen, bar brightest $bar_max, picture mean $picture_mean"
  awk -v m="$bar_max" 'BEGIN { exit !(m == 0) }' ||
    nl_fail "$key: the picture does not keep its aspect (the bar is lit)"
  awk -v m="$picture_mean" 'BEGIN { exit !(m > 0.1) }' || nl_fail "$key: no picture in full screen"
  expect_show_plays_on "$key to full screen"
  nl_press "$window" "$key"
  expect_size "$WINDOWED" "$key back to the window"
  expect_show_plays_on "$key back to the window"
  echo "$key: back to a window of $WINDOWED, the show plays on"
done

nl_press "$window" Escape
nl_expect_exit nopalum Escape
counters=$(grep '^host:' "$work/log") || nl_fail "the host printed no counters"
echo "$counters"
said=' ([0-9]+) switches, ([0-9]+) into full screen without a window manager,'
said+=' the shortest ([0-9]+) us, the longest ([0-9]+) us$'
[[ $counters =~ $said ]] || nl_fail "the host's counters do not say how it switched"
switches=${BASH_REMATCH[1]} alone=${BASH_REMATCH[2]}
((switches == SWITCHES)) || nl_fail "the host counted $switches switches, not $SWITCHES"
((alone == INTO_FULL_SCREEN)) || nl_fail "$alone, not $INTO_FULL_SCREEN, switches into full \
screen were made by the window alone, without asking the absent window manager"
echo "for information: a switch held the show up ${BASH_REMATCH[3]} us at the shortest," \
  "${BASH_REMATCH[4]} us at the longest"
