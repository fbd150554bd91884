#!/usr/bin/env bash
# nopalum --window --captions en on the default card, in a real window: while the clips play, a
# screenshot shows the caption's dark band across the lower part of the picture with light text
# on it, and the picture above the band equals one of nopalum-render's frames while clips play; C
# takes the band away and brings it back. With --captions off no band shows while the clips
# play: the whole picture equals one of nopalum-render's frames.
#   captions_window_test.sh <nopalum> <nopalum-render> <card>
set -euo pipefail
nopalum=$(realpath "$1")
render=$(realpath "$2")
card=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../support/real_window.sh"
. "$here/../../support/screen_compare.sh"

# 1600 x 1100: the window is the picture at 2x, taken back to 640 x 480 for comparing.
readonly SCREEN=1600x1100
readonly FUZZ=5%
readonly SAME_MAX_PIXELS_OFF=50
readonly ABOVE_BAND=640x400+0+0
# A strip inside the band (rows 412 to 460 of 480 for a one-line caption), and its left end,
# where no text reaches.
readonly BAND_STRIP=640x30+0+422 BAND_EDGE=40x30+0+422
# The clips play back to back from 8.0 s to 39.0 s of the show.
readonly FIRST_CLIP_MS=8033 LAST_CLIP_END_MS=38983 RENDER_UNTIL_MS=40000
readonly POLL_S=60

if [[ ${4:-} != inside ]]; then
  nl_require_tools Xvfb xdotool import convert compare timeout md5sum
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  if ! timeout -k 5 180 "$render" --card "$card" --frames "$work/frames" \
    --escape-at-ms "$RENDER_UNTIL_MS" >"$work/render.log" 2>&1; then
    cat "$work/render.log" >&2
    nl_fail "nopalum-render did not play the card to its Escape"
  fi
  # The distinct frames, the distinct pictures above the band, and the distinct whole frames
  # while clips play.
  mkdir "$work/distinct" "$work/above" "$work/in_clips"
  md5sum -b "$work"/frames/*.png | sort -k1,1 -u | cut -d'*' -f2- |
    xargs -I{} ln -s {} "$work/distinct/"
  first=$((FIRST_CLIP_MS * 60 / 1000 + 2)) last=$((LAST_CLIP_END_MS * 60 / 1000 - 2))
  for ((n = first; n <= last; n++)); do
    frame=$(printf '%06d.png' "$n")
    [[ -e $work/distinct/$frame ]] || continue
    ln -s "$work/frames/$frame" "$work/in_clips/"
    convert "$work/frames/$frame" -crop "$ABOVE_BAND" +repage "$work/above/$frame"
  done
  md5sum -b "$work"/above/*.png | sort -k1,1 -u | cut -d'*' -f2- | sort >"$work/above.list"
  ls "$work"/in_clips/*.png >"$work/in_clips.list"
  nl_rerun_on_x "-screen 0 ${SCREEN}x24" "$work" "$nopalum" "$render" "$card"
fi

work=$5
nl_guard_program "$work/log" nopalum

# A screenshot of the window's picture at 640 x 480, into work/shot.png.
shoot() {
  timeout 20 import -window "$window" -filter point -resize "640x480!" "$work/shot.png" ||
    nl_fail "no screenshot of the window"
}

# True when the shot shows the band: its left end is dark and light text pixels lie on it.
band_shown() {
  local edge_mean light
  edge_mean=$(convert "$work/shot.png" -crop "$BAND_EDGE" +repage -colorspace gray \
    -format '%[fx:mean]' info:)
  light=$(convert "$work/shot.png" -crop "$BAND_STRIP" +repage -colorspace gray \
    -threshold 85% -format '%[fx:round(mean*w*h)]' info:)
  awk -v m="$edge_mean" -v l="$light" 'BEGIN { exit !(m < 0.35 && l >= 30) }'
}

# Polls up to POLL_S seconds for a shot for which TEST (a function) holds; fails with WHAT.
poll_shot() {
  local deadline=$((SECONDS + POLL_S))
  until shoot && "$1"; do
    nl_running "$pid" || nl_fail "nopalum ended before $2"
    ((SECONDS < deadline)) || nl_fail "no screenshot within $POLL_S s: $2"
  done
}
band_gone() { ! band_shown; }

# True when the shot's picture above the band equals that of a frame of the show.
above_band_is_a_frame() {
  convert "$work/shot.png" -crop "$ABOVE_BAND" +repage "$work/shot_above.png"
  while read -r above; do
    (($(measure AE "$work/shot_above.png" "$above") < SAME_MAX_PIXELS_OFF)) && return 0
  done <"$work/above.list"
  return 1
}

band_over_a_frame() { band_shown && above_band_is_a_frame; }

# True when the whole shot equals a frame of the show while clips play (no band over it).
is_a_frame_in_clips() {
  while read -r frame; do
    (($(measure AE "$work/shot.png" "$frame") < SAME_MAX_PIXELS_OFF)) && return 0
  done <"$work/in_clips.list"
  return 1
}

SDL_AUDIODRIVER=dummy "$nopalum" --window --captions en "$card" >"$work/log" 2>&1 &
pid=$!
window=$(nl_wait_window '^Nopa Lum!$' 30) || nl_fail "the window never appeared"
poll_shot band_shown "the caption band showed"
echo "the caption band shows"
# A screenshot may fall between two updates of the window, half one frame and half the next: the
# band is looked for over a whole frame in the shots that follow.
poll_shot band_over_a_frame "the picture above the caption band is one of the show's frames"
echo "the picture above the band is one of nopalum-render's frames"
nl_press "$window" c
poll_shot band_gone "C took the band away"
echo "C took the band away"
nl_press "$window" c
poll_shot band_shown "C brought the band back"
echo "C brought the band back"
nl_press "$window" Escape
nl_expect_exit nopalum Escape

SDL_AUDIODRIVER=dummy "$nopalum" --window --captions off "$card" >"$work/log" 2>&1 &
pid=$!
window=$(nl_wait_window '^Nopa Lum!$' 30) || nl_fail "the window never appeared"
poll_shot is_a_frame_in_clips "a frame of the clips showed with --captions off"
band_gone || nl_fail "--captions off: a caption band shows"
echo "--captions off: a frame of the clips shows whole, without a band"
nl_press "$window" Escape
nl_expect_exit nopalum Escape
