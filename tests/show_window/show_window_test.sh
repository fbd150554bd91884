#!/usr/bin/env bash
# The whole program in a real window: nopalum on its own X server shows the same picture as
# nopalum-render, and a real Escape key press ends it with exit code 0.
#
# The card is a copy whose opening stands still (make_still_card.sh): beat 1 shows one picture
# for 3 s, beats 2 to 8 another one, the fridge with the eyes, for about 20 s. nopalum-render plays
# the copy to the first frames of beat 2 and gives both pictures. Then nopalum plays it full
# screen on a 1280 x 960 screen, where the host scales the 640 x 480 picture by exactly 2 without
# filtering; each screenshot is taken back to 640 x 480 by keeping one pixel of each 2 x 2 block.
# A screenshot must come to match the rendered fridge with the eyes, and that same screenshot must
# not match two others: the picture of beat 1 (clearly different) and the fridge without the eyes
# (a near miss, as a sprite that failed to show would give). Then Escape is pressed once, and the
# time until the process has ended is printed.
#   show_window_test.sh <nopalum> <nopalum-render> <card>
set -euo pipefail
nopalum=$1
render=$2
card=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/real_window.sh"
. "$here/../support/screen_compare.sh"

readonly SCREEN=1280x960
readonly FUZZ=5%                # a pixel is off when a channel differs by more than this
readonly SAME_MAX_PIXELS_OFF=50 # of 307200
readonly SAME_MAX_MEAN=0.02     # mean absolute difference, 0 to 1
readonly OTHER_MIN_MEAN=0.10
readonly RENDER_UNTIL_MS=3500   # virtual time: all of beat 1 and the first frames of beat 2
readonly WINDOW_WAIT_S=30 STILL_WAIT_S=60

now_ms() {
  echo $(($(date +%s%N) / 1000000))
}

if [[ ${4:-} != inside ]]; then
  nl_require_tools Xvfb xdotool import compare mogrify awk timeout
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  "$here/make_still_card.sh" "$card" "$work/card"

  if ! timeout -k 5 120 "$render" --card "$work/card" --frames "$work/frames" \
    --escape-at-ms "$RENDER_UNTIL_MS" >"$work/render.log" 2>&1; then
    cat "$work/render.log" >&2
    nl_fail "nopalum-render did not play the card to its Escape"
  fi
  frames=("$work"/frames/*.png)
  [[ -f ${frames[0]} && ${#frames[@]} -ge 2 ]] || nl_fail "nopalum-render presented no frames of beat 2"
  cp "${frames[0]}" "$work/beat1.png"
  cp "${frames[-1]}" "$work/still.png"
  cp "$work/card/Artworks/vd-nopalum-fondfrigo.jpg" "$work/fridge_alone.jpg"
  # The fixture itself must tell the three pictures apart.
  apart=$(difference "$work/beat1.png" "$work/still.png")
  below "$OTHER_MIN_MEAN" "$(mean_of "$apart")" || nl_fail "beats 1 and 2 look alike: $apart"
  apart=$(difference "$work/fridge_alone.jpg" "$work/still.png")
  ! same "$apart" || nl_fail "the eyes do not show in the rendered beat 2: $apart"

  nl_rerun_on_x "-screen 0 ${SCREEN}x24" "$work" "$nopalum" "$render" "$work/card"
fi

work=$5
nl_guard_program "$work/nopalum.log" nopalum

# No sound card under Xvfb: SDL's dummy output plays the sound into nothing, in real time.
(cd "$card" && SDL_AUDIODRIVER=dummy exec "$nopalum") >"$work/nopalum.log" 2>&1 &
pid=$!
launched=$(now_ms)

window=$(nl_wait_window '^Nopa Lum!$' "$WINDOW_WAIT_S") ||
  nl_fail "the window \"Nopa Lum!\" never appeared"

# Screenshots until one shows the still picture of beats 2 to 8.
shot=$work/shot.png
deadline=$(($(now_ms) + STILL_WAIT_S * 1000))
matched=no
while (($(now_ms) < deadline)); do
  kill -0 "$pid" 2>/dev/null || nl_fail "nopalum ended by itself"
  timeout 20 import -window root -filter point -resize "640x480!" "$shot" ||
    nl_fail "no screenshot of the screen"
  at=$(($(now_ms) - launched))
  still=$(difference "$shot" "$work/still.png")
  echo "screenshot at $at ms: $still from the rendered beat 2"
  if same "$still"; then
    beat1=$(difference "$shot" "$work/beat1.png")
    alone=$(difference "$shot" "$work/fridge_alone.jpg")
    echo "the same screenshot: $beat1 from beat 1, $alone from the fridge without the eyes"
    below "$OTHER_MIN_MEAN" "$(mean_of "$beat1")" || nl_fail "it matches beat 1 as well"
    ! same "$alone" || nl_fail "it matches the fridge without the eyes as well"
    matched=yes
    break
  fi
done
[[ $matched == yes ]] || nl_fail "the screen never showed the rendered picture"

pressed=$(now_ms)
nl_press "$window" Escape
nl_expect_exit nopalum Escape
echo "nopalum ended within $(($(now_ms) - pressed)) ms of Escape"
