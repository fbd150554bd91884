#!/bin/sh
# bench_realtime: the real program as a user runs it, beside a video player showing the same.
# On its own Xvfb (1280 x 960, so the full-screen picture is scaled by 2) with SDL's dummy sound
# driver, it times the ways to reach the window (bench_presentation), then plays the default card
# for REALTIME_SECONDS (60) and prints the share of one core (the program's and the X server's),
# the peak resident memory, and the host's frames, presented and late frames, without captions and
# with the card's English captions; then, under the same conditions, ffplay playing a video of the same show made from nopalum-render's frames and
# sound with ffmpeg (made once, kept in the build tree). Skipped without Xvfb; ffplay's part is
# skipped without ffmpeg. NOPALUM=<binary> measures another build of the program; with
# BEFORE=<binary> an earlier build plays too, alternating with it for REALTIME_ROUNDS (1) rounds,
# since on a shared machine only runs made close together compare. Each row ends with the load
# average when it started. REALTIME_PRESENTATION=0 skips the ways to reach the window.
#   bench_realtime
set -u
bin=$(cd "$(dirname "$0")" && pwd)
card="@PROJECT_SOURCE_DIR@/card"
video_dir="@CMAKE_BINARY_DIR@/bench_realtime"
seconds=${REALTIME_SECONDS:-60}
nopalum=${NOPALUM:-$bin/nopalum}
before=${BEFORE:-}
rounds=${REALTIME_ROUNDS:-1}

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "bench_realtime: skipped, no Xvfb"
  exit 0
fi
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x960x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
server=$!
read -r number <"$fifo"
rm -f "$fifo"
export DISPLAY=":$number" XSERVER_PID=$server SDL_AUDIODRIVER=dummy
trap 'kill $server 2>/dev/null' EXIT

server_ticks() {
  awk '{print $14 + $15}' "/proc/$server/stat"
}

# play <name> <directory> <command...>: runs the command in the directory for $seconds seconds
# and prints one row of the table.
play() {
  name=$1 dir=$2
  shift 2
  log=$(mktemp)
  load=$(cut -d' ' -f1 /proc/loadavg)
  serverBefore=$(server_ticks)
  (cd "$dir" && NOPALUM_HOST_COUNTERS=1 /usr/bin/time -f "time: %U %S %e %M" \
    timeout -s TERM "$seconds" "$@") >/dev/null 2>"$log"
  after=$(server_ticks)
  awk -v name="$name" -v server=$((after - serverBefore)) -v load="$load" '
    /^time: / { user = $2; sys = $3; wall = $4; rss = $5 }
    /^host: / { frames = $2; presented = $4; late = $6 }
    END {
      if (wall == 0) { printf "%-22s did not run\n", name; exit }
      printf "%-22s %7.1f %% %7.1f %% %8.1f MiB %8s %10s %6s %6s\n", name,
             100 * (user + sys) / wall, server / wall, rss / 1024, frames == "" ? "-" : frames,
             presented == "" ? "-" : presented, late == "" ? "-" : late, load
    }' "$log"
  rm -f "$log"
}

make_video() {
  [ -f "$video_dir/show.mp4" ] && return 0
  command -v ffmpeg >/dev/null 2>&1 || return 1
  mkdir -p "$video_dir/frames"
  "$bin/nopalum-render" --card "$card" --frames "$video_dir/frames" --wav "$video_dir/show.wav" \
    --escape-at-ms $((seconds * 1000)) >/dev/null 2>&1
  ffmpeg -loglevel error -y -framerate 60 -i "$video_dir/frames/%06d.png" -i "$video_dir/show.wav" \
    -c:v libx264 -preset veryfast -crf 18 -pix_fmt yuv420p -c:a aac -shortest \
    "$video_dir/show.mp4" && rm -rf "$video_dir/frames" "$video_dir/show.wav"
}

if [ "${REALTIME_PRESENTATION:-1}" != 0 ]; then
  echo "== the ways to reach the window (per presentation) =="
  "$bin/bench_presentation" --benchmark_counters_tabular=true
  echo
fi
echo "== $seconds s of the show, full screen on 1280 x 960, dummy sound =="
printf "%-22s %9s %9s %12s %8s %10s %6s %6s\n" "" "CPU" "X server" "peak RSS" "frames" \
  "presented" "late" "load"
round=0
while [ "$round" -lt "$rounds" ]; do
  [ -n "$before" ] && play "nopalum (before)" "$card" "$before"
  play "nopalum" "$card" "$nopalum" --captions off
  play "nopalum --captions en" "$card" "$nopalum" --captions en
  round=$((round + 1))
done
if make_video; then
  play "ffplay (same show)" "$video_dir" ffplay -fs -autoexit -loglevel error show.mp4
else
  echo "ffplay: skipped, no ffmpeg to make the video"
fi
