#!/usr/bin/env bash
# bench_export: the whole show of the default card exported to MP4 by nopalum-render, against
# real time and against the ffmpeg program encoding the same show from nopalum-render's PNG frames
# and WAV file with the same settings (libx264 veryfast, crf 18, yuv420p, the x264 options of
# programs/media/video_writer.cpp; AAC 160 kb/s; index at the front), in one run. Also the render without output. Wall-clock and CPU (user + sys) seconds
# of each; a loaded machine stretches the wall clock, the CPU time less so.
# Aims: the export at 8 times real time or faster; no slower than ffmpeg from frames; the render
# without output at 40 times real time or faster.
set -euo pipefail
bin="$(cd "$(dirname "$0")" && pwd)"
render="$bin/nopalum-render"
work="$(mktemp -d "${TMPDIR:-/tmp}/nl-bench-export-XXXXXX")"
trap 'rm -rf "$work"' EXIT
command -v ffmpeg > /dev/null || { echo "bench_export: needs the ffmpeg program"; exit 1; }

TIMEFORMAT="%R %U %S"
# Runs the command; prints "wall cpu" in seconds.
timed() {
  local times
  times=$( { time "$@" > /dev/null 2>&1; } 2>&1 | tail -1)
  awk '{ printf "%.2f %.2f", $1, $2 + $3 }' <<< "$times"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }'; }

read -r none_wall none_cpu <<< "$(timed "$render" --quiet)"
read -r export_wall export_cpu <<< "$(timed "$render" --quiet --video "$work/card.mp4")"
show=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/card.mp4")
"$render" --quiet --frames "$work/frames" --wav "$work/card.wav"
read -r ffmpeg_wall ffmpeg_cpu <<< "$(timed ffmpeg -y -v error -framerate 60 \
  -i "$work/frames/%06d.png" -i "$work/card.wav" -c:v libx264 -preset veryfast -crf 18 \
  -x264-params no-deblock=1:me=dia:subme=0:bframes=0:weightp=0 -pix_fmt yuv420p \
  -c:a aac -b:a 160k -movflags +faststart "$work/ffmpeg.mp4")"
size=$(stat -c %s "$work/card.mp4")

printf 'show: %.1f s of virtual time; card.mp4: %d bytes\n' "$show" "$size"
printf '%-34s %8s %8s %10s %10s\n' "run" "wall s" "cpu s" "x real/wall" "x real/cpu"
printf '%-34s %8s %8s %10s %10s\n' "nopalum-render, no output" "$none_wall" "$none_cpu" \
  "$(ratio "$show" "$none_wall")" "$(ratio "$show" "$none_cpu")"
printf '%-34s %8s %8s %10s %10s\n' "nopalum-render --video card.mp4" "$export_wall" "$export_cpu" \
  "$(ratio "$show" "$export_wall")" "$(ratio "$show" "$export_cpu")"
printf '%-34s %8s %8s %10s %10s\n' "ffmpeg from PNG frames and WAV" "$ffmpeg_wall" "$ffmpeg_cpu" \
  "$(ratio "$show" "$ffmpeg_wall")" "$(ratio "$show" "$ffmpeg_cpu")"
printf 'export / ffmpeg: wall %s, cpu %s (below 1: the export is faster)\n' \
  "$(ratio "$export_wall" "$ffmpeg_wall")" "$(ratio "$export_cpu" "$ffmpeg_cpu")"
