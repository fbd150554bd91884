#!/usr/bin/env bash
# Which card nopalum plays. A folder that holds no card, and an unknown option, end with the
# usage text and exit code 2 before any window opens (no X server is given to them: a window
# would have failed with another code). Then nopalum started with no argument from an empty
# folder, on its own X server, plays the default card: its first picture (written by the host on
# request, NOPALUM_FIRST_PICTURE) equals nopalum-render's first frame pixel for pixel, a
# screenshot comes to equal one of the opening frames that nopalum-render gives of the card (beat
# 1 cycles through seven pictures), and Escape ends it with exit code 0.
#   default_card_test.sh <nopalum> <nopalum-render> <card>
set -euo pipefail
nopalum=$(realpath "$1")
render=$(realpath "$2")
card=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../support/real_window.sh"
. "$here/../../support/screen_compare.sh"

readonly SCREEN=1280x960        # the picture at exactly 2x, taken back to 640 x 480
readonly FUZZ=5%
readonly SAME_MAX_PIXELS_OFF=50 # of 307200
readonly SAME_MAX_MEAN=0.02
readonly RENDER_UNTIL_MS=2000   # virtual time: the opening frames, all of beat 1
readonly WINDOW_WAIT_S=30 BURST_S=4

# A usage mistake: ARGS... given from FOLDER must end with exit code 2 and the usage text.
expect_usage_mistake() {
  local folder=$1 code=0
  shift
  (cd "$folder" && env -u DISPLAY -u WAYLAND_DISPLAY "$nopalum" "$@") >"$work/out" 2>"$work/err" ||
    code=$?
  ((code == 2)) || nl_fail "nopalum $*: exit code $code, not 2"
  grep -q '^Usage: nopalum' "$work/err" || nl_fail "nopalum $*: no usage text on stderr"
  echo "nopalum $*: exit code 2, $(head -n 1 "$work/err")"
}

if [[ ${4:-} != inside ]]; then
  nl_require_tools Xvfb xdotool import compare timeout md5sum
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/empty" "$work/not-a-card/Artworks" "$work/not-a-card/Sfx"
  expect_usage_mistake "$work/empty" "$work/not-a-card"
  expect_usage_mistake "$work/empty" "$work/no-such-folder"
  expect_usage_mistake "$work/empty" --no-such-option
  expect_usage_mistake "$card" "$card" "$card"

  if ! timeout -k 5 120 "$render" --card "$card" --frames "$work/frames" \
    --escape-at-ms "$RENDER_UNTIL_MS" >"$work/render.log" 2>&1; then
    cat "$work/render.log" >&2
    nl_fail "nopalum-render did not play the card to its Escape"
  fi
  # One file of each distinct opening frame.
  mkdir "$work/opening"
  md5sum "$work"/frames/*.png | sort -k1,1 -u | while read -r _ file; do
    cp "$file" "$work/opening/"
  done
  nl_rerun_on_x "-screen 0 ${SCREEN}x24" "$work" "$nopalum" "$render" "$card"
fi

work=$5
nl_guard_program "$work/log" nopalum

(cd "$work/empty" && SDL_AUDIODRIVER=dummy NOPALUM_FIRST_PICTURE="$work/first.ppm" \
  exec "$nopalum") >"$work/log" 2>&1 &
pid=$!
window=$(nl_wait_window '^Nopa Lum!$' "$WINDOW_WAIT_S") || nl_fail "the window never appeared"

# Beat 1 lasts 3 s: screenshots are taken first, as fast as they come, and compared afterwards.
shots=0
deadline=$((SECONDS + BURST_S))
while ((SECONDS < deadline)); do
  nl_running "$pid" || nl_fail "nopalum ended by itself"
  shots=$((shots + 1))
  timeout 20 import -window root -filter point -resize "640x480!" "$work/shot$shots.png" ||
    nl_fail "no screenshot of the screen"
done
matched=""
for ((shot = 1; shot <= shots; shot++)); do
  for frame in "$work"/opening/*.png; do
    if same "$(difference "$work/shot$shot.png" "$frame")"; then
      matched="$(basename "$frame") (screenshot $shot of $shots)"
      break 2
    fi
  done
done
[[ -n $matched ]] || nl_fail "the screen never showed an opening frame of the default card"
echo "the screen showed nopalum-render's frame $matched of the default card"

nl_press "$window" Escape
nl_expect_exit nopalum Escape

# The first picture, exactly: the number of pixels that differ at all.
[[ -s $work/first.ppm ]] || nl_fail "nopalum wrote no first picture"
differing=$(compare -metric AE "$work/first.ppm" "$work/frames/000001.png" null: 2>&1) || true
echo "nopalum's first picture against nopalum-render's first frame: $differing pixels differ"
[[ $differing == 0 ]] || nl_fail "the first picture is not nopalum-render's first frame"
