#!/bin/sh
# Measures what one input costs each fuzz target, in CPU time (user and system, which is where the
# sanitizer's page faults land), on a fixed set of inputs: its seeds and its committed corpus, each
# run REPEATS times in one process. The process's start and the corpus's first reading are
# subtracted (a run with each input once), so the figure is the cost of a run, as in fuzzing.
# CPU time, not elapsed time: the machine is shared, and a run's elapsed time says more about the
# others than about the target.
#   [FUZZ_CORPUS=dir] tools/fuzz/measure-fuzzers.sh BUILD_DIR REPEATS TARGET...
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "$1" && pwd)
REPEATS=$2
shift 2
CORPUS=${FUZZ_CORPUS:-$ROOT/tests/fuzz/corpus}
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT

. "$ROOT/tools/fuzz/targets.sh"

# CPU seconds (user + system) of one replay of the inputs, each run $2 times.
cpu_seconds() {
  /usr/bin/time -f '%U %S' -o "$SCRATCH/time" "$BUILD/bin/$1" -runs="$2" -close_fd_mask=3 \
    "$SCRATCH/inputs"/* >/dev/null 2>&1 || true
  awk '{ print $1 + $2 }' "$SCRATCH/time"
}

for target in "$@"; do
  rm -rf "$SCRATCH/inputs"
  mkdir -p "$SCRATCH/inputs"
  cp "$(seeds_of "$target")"/* "$CORPUS/$target"/* "$SCRATCH/inputs/" 2>/dev/null || true
  inputs=$(ls "$SCRATCH/inputs" | wc -l)
  once=$(cpu_seconds "$target" 1)
  many=$(cpu_seconds "$target" $((REPEATS + 1)))
  awk -v t="$target" -v n="$inputs" -v r="$REPEATS" -v a="$once" -v b="$many" 'BEGIN {
    us = (b - a) * 1e6 / (n * r)
    rate = us > 0 ? 1e6 / us : 0
    printf "%-15s %5d inputs x %d: %8.0f us CPU per input (%.0f a second of CPU)\n", t, n, r, us,
           rate }'
done
