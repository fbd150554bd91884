#!/bin/sh
# Runs fuzz targets of a fuzz build for MINUTES minutes each, two at a time and nice'd, each from
# its seeds and the committed corpus, then merges what they kept, minimised by libFuzzer, into
# tests/fuzz/corpus/<target>/ so that the next run starts where this one ended.
#   tools/fuzz/run-fuzzers.sh BUILD_DIR MINUTES TARGET...
# Crashes, leaks and hangs are left in BUILD_DIR/fuzz-work/<time>/<target>/ (crash-*, leak-*,
# timeout-*); the exit status is 1 when there is one.
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "$1" && pwd)
MINUTES=$2
shift 2
WORK=$BUILD/fuzz-work/$(date +%Y%m%d-%H%M%S)
CORPUS=$ROOT/tests/fuzz/corpus
MAX_FILE_BYTES=65536  # larger inputs are not committed
PARALLEL=2

# The fixtures that each target starts from besides the corpus.
seeds_of() {
  case $1 in
    fuzz_load_*) echo "$ROOT/tests/fuzz/seeds/${1#fuzz_load_}" ;;
    fuzz_audio_*) ls -d "$ROOT/tests/platform/audio/data" "$ROOT/tests/audio/data" 2>/dev/null | head -1 ;;
  esac
}

fuzz_one() {
  target=$1
  dir=$WORK/$target
  mkdir -p "$dir/found" "$CORPUS/$target"
  nice -n 15 "$BUILD/bin/$target" -max_total_time=$((MINUTES * 60)) -timeout=20 -close_fd_mask=3 \
    -print_final_stats=1 -artifact_prefix="$dir/" "$dir/found" "$CORPUS/$target" \
    "$(seeds_of "$target")" >"$dir/fuzz.log" 2>&1 || echo "$target: FINDING, see $dir" >&2
}

# A fresh minimised corpus from the old one and the new finds, without the seeds (committed
# already) and without files over the size cap.
merge_one() {
  target=$1
  dir=$WORK/$target
  rm -rf "$dir/merged" "$dir/merge-in"
  mkdir -p "$dir/merged" "$dir/merge-in"
  find "$CORPUS/$target" "$dir/found" -type f -size -$((MAX_FILE_BYTES + 1))c \
    -exec cp {} "$dir/merge-in/" \;
  if ! nice -n 15 "$BUILD/bin/$target" -merge=1 -timeout=20 -close_fd_mask=3 "$dir/merged" \
    "$(seeds_of "$target")" "$dir/merge-in" >"$dir/merge.log" 2>&1; then
    echo "$target: merge failed, corpus left as it was; see $dir/merge.log" >&2
    return 0
  fi
  for seed in "$(seeds_of "$target")"/*; do
    rm -f "$dir/merged/$(sha1sum "$seed" | cut -d' ' -f1)"
  done
  rm -rf "$CORPUS/$target"
  mv "$dir/merged" "$CORPUS/$target"
}

summary() {
  target=$1
  stats=$(grep -o 'number_of_executed_units: [0-9]*' "$WORK/$target/fuzz.log" | cut -d' ' -f2)
  last=$(grep -E '^#[0-9]+' "$WORK/$target/fuzz.log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+')
  echo "$target: ${stats:-?} runs in $MINUTES min ($(( ${stats:-0} / (MINUTES * 60) )) a second), $last," \
    "corpus $(ls "$CORPUS/$target" | wc -l) files"
}

while [ $# -gt 0 ]; do
  batch=""
  i=0
  while [ $# -gt 0 ] && [ $i -lt $PARALLEL ]; do
    batch="$batch $1"
    shift
    i=$((i + 1))
  done
  for target in $batch; do fuzz_one "$target" & done
  wait
  for target in $batch; do merge_one "$target"; done
  for target in $batch; do summary "$target"; done
done
! ls "$WORK"/*/crash-* "$WORK"/*/leak-* "$WORK"/*/timeout-* >/dev/null 2>&1
