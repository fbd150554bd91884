#!/usr/bin/env bash
# Runs the tests of several build folders side by side, one ctest each with JOBS tests at a time,
# every line of their output led by the folder's name; fails when any of them fails, after all
# have ended. Most of the long tests wait for a show playing in real time (the real windows, the
# browser), so the two builds' runs side by side fill the cores that each leaves idle alone.
#   run-tests.sh JOBS BUILD...
set -uo pipefail
jobs=$1
shift
pids=()
for build in "$@"; do
  name=$(basename "$build")
  (cd "$build" && ctest --output-on-failure -j"$jobs" 2>&1 | sed -u "s|^|$name: |") &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  build=${*:i+1:1}
  if ! wait "${pids[$i]}"; then
    echo "The tests of $build failed (their report is above, each line led by $(basename "$build"))"
    status=1
  fi
done
exit "$status"
