#!/usr/bin/env bash
# The whole program in a real window: nopalum on its own X server shows the same picture as
# nopalum-render, and a real Escape key press ends it with exit code 0.
#
# The card is a copy whose opening stands still (make_still_card.sh): beat 1 shows one picture for
# 3 s, beats 2 to 16 another one for many seconds. nopalum-render plays the same copy up to just
# after beat 1 and gives both pictures. A screenshot of the screen (1280 x 960, where the host
# scales the 640 x 480 picture by exactly 2 without filtering) is taken back to 640 x 480 by
# keeping one pixel of each 2 x 2 block, and must match the rendered picture of beats 2 to 16
# while it clearly differs from the one of beat 1, which shows that the comparison can fail.
# Then Escape is pressed once and the time until the process has ended is printed.
#   show_window_test.sh <nopalum> <nopalum-render> <card> [inside <work folder>]
set -euo pipefail
nopalum=$1
render=$2
card=$3
here=$(cd "$(dirname "$0")" && pwd)

readonly SCREEN_WIDTH=1280 SCREEN_HEIGHT=960
readonly MATCH_BELOW=0.02    # mean absolute difference, 0 to 1, of the same picture
readonly DIFFER_ABOVE=0.10   # ... and of a clearly different one
readonly RENDER_UNTIL_MS=3500  # virtual time: all of beat 1 and the first frames of beat 2
readonly WINDOW_WAIT_S=30 RENDER_WAIT_S=120 STILL_WAIT_S=60 EXIT_WAIT_S=10

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

now_ms() {
  echo $(($(date +%s%N) / 1000000))
}

# Normalised mean absolute difference of two pictures of the same size.
difference() {
  local out
  out=$(compare -metric MAE "$1" "$2" null: 2>&1 || true)
  [[ $out =~ \(([0-9.e+-]+)\) ]] || fail "cannot compare $1 with $2: $out"
  echo "${BASH_REMATCH[1]}"
}

below() {
  awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'
}

# Waits up to $2 seconds for process $1 to end; true when it has.
ended_within() {
  local pid=$1 deadline=$(($(now_ms) + $2 * 1000))
  while kill -0 "$pid" 2>/dev/null; do
    (($(now_ms) < deadline)) || return 1
    sleep 0.01
  done
}

if [[ ${4:-} != inside ]]; then
  for tool in xvfb-run xdotool import compare mogrify awk; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
  done
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  "$here/make_still_card.sh" "$card" "$work/card"
  # The last resort against a hang: everything in the group is ended after 150 s.
  status=0
  timeout -k 5 150 xvfb-run -a -s "-screen 0 ${SCREEN_WIDTH}x${SCREEN_HEIGHT}x24" \
    bash "$0" "$nopalum" "$render" "$work/card" inside "$work" || status=$?
  exit "$status"
fi

work=$5
show_pid=""
render_pid=""
finish() {
  local status=$? pid log
  for pid in $show_pid $render_pid; do kill -KILL "$pid" 2>/dev/null || true; done
  if ((status != 0)); then
    for log in render nopalum; do
      if [[ -s $work/$log.log ]]; then sed "s/^/$log: /" "$work/$log.log" >&2; fi
    done
  fi
}
trap finish EXIT

"$render" --card "$card" --frames "$work/frames" --escape-at-ms "$RENDER_UNTIL_MS" \
  >"$work/render.log" 2>&1 &
render_pid=$!
# No sound card under Xvfb: SDL's dummy output keeps the sound going without one.
(cd "$card" && SDL_AUDIODRIVER=dummy exec "$nopalum") >"$work/nopalum.log" 2>&1 &
show_pid=$!

# Polled rather than waited for with --sync: a window that goes away while xdotool looks at it
# stops the search with an X error.
window=""
deadline=$(($(now_ms) + WINDOW_WAIT_S * 1000))
while [[ -z $window ]] && (($(now_ms) < deadline)); do
  window=$(xdotool search --name '^Nopa Lum!$' 2>/dev/null | head -n 1 || true)
  [[ -n $window ]] || sleep 0.2
done
[[ -n $window ]] || fail "the window \"Nopa Lum!\" never appeared"

ended_within "$render_pid" "$RENDER_WAIT_S" || fail "nopalum-render did not end"
render_status=0
wait "$render_pid" || render_status=$?
render_pid=""
((render_status == 0)) || fail "nopalum-render ended with code $render_status"
first_frame=$work/frames/000001.png
last_frame=$(ls "$work"/frames/*.png | tail -n 1)
[[ -f $first_frame && $last_frame != "$first_frame" ]] || fail "nopalum-render wrote no frames"
beats_apart=$(difference "$first_frame" "$last_frame")
below "$DIFFER_ABOVE" "$beats_apart" ||
  fail "the rendered pictures of beats 1 and 2 do not differ enough: $beats_apart"

# Screenshots until one shows the still picture of beats 2 to 16.
shot=$work/shot.png
deadline=$(($(now_ms) + STILL_WAIT_S * 1000))
matched=no
while (($(now_ms) < deadline)); do
  kill -0 "$show_pid" 2>/dev/null || fail "nopalum ended by itself"
  timeout 20 import -window root -filter point -resize "640x480!" "$shot" ||
    fail "no screenshot of the screen"
  still=$(difference "$shot" "$last_frame")
  other=$(difference "$shot" "$first_frame")
  echo "screenshot: difference $still from the still picture, $other from beat 1"
  if below "$still" "$MATCH_BELOW"; then
    below "$DIFFER_ABOVE" "$other" ||
      fail "the screenshot matches the picture of beat 1 as well: $other"
    matched=yes
    break
  fi
done
[[ $matched == yes ]] || fail "the screen never showed the rendered picture"

timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || true
pressed=$(now_ms)
xdotool key --clearmodifiers Escape
ended_within "$show_pid" "$EXIT_WAIT_S" || fail "nopalum still runs ${EXIT_WAIT_S} s after Escape"
took=$(($(now_ms) - pressed))
code=0
wait "$show_pid" || code=$?
show_pid=""
echo "Escape ended nopalum after $took ms with exit code $code"
((code == 0)) || fail "exit code $code after Escape"
echo "still picture: screen vs rendered difference $still; vs beat 1 $other; beats 1 and 2 rendered $beats_apart"
