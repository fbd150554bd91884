#!/usr/bin/env bash
# Runs the tests of several build folders side by side, one ctest each with JOBS tests at a time,
# every line of their output led by the folder's name; fails when any of them fails, after all
# have ended. Most of the long tests wait for a show playing in real time (the real windows, the
# browser), so the two builds' runs side by side fill the cores that each leaves idle alone.
# A test that passed is not run again while its inputs stay the same (tools/changed-tests.py keeps
# each build's record in BUILD/Testing); FULL=1 runs every test. A fresh build has no record.
#   [FULL=1] run-tests.sh JOBS BUILD...
set -uo pipefail
jobs=$1
shift
changed_tests=$(cd "$(dirname "$0")" && pwd)/changed-tests.py
# Debian's python3 (make deps): a version manager's shim on PATH may take seconds to start.
python=/usr/bin/python3
[ -x "$python" ] || python=python3

# The tests of one build folder: those whose inputs changed, or all of them with FULL=1.
run_build() {
  local build testing selection=()
  build=$(cd "$1" && pwd)
  testing=$build/Testing
  mkdir -p "$testing"
  rm -f "$testing/last-run.xml"
  ctest --test-dir "$build" --show-only=json-v1 >"$testing/tests.json" || return 1
  "$python" "$changed_tests" select "$build" "$testing/tests.json" || return 1
  if [ "${FULL:-0}" = 0 ]; then
    if [ "$(cat "$testing/to-run.txt")" = "0,0,0" ]; then
      return 0
    fi
    selection=(-I "$testing/to-run.txt")
  fi
  local status=0
  ctest --test-dir "$build" --output-on-failure -j"$jobs" --output-junit "$testing/last-run.xml" \
    "${selection[@]}" || status=1
  "$python" "$changed_tests" record "$build" "$testing/last-run.xml"
  return "$status"
}

pids=()
for build in "$@"; do
  name=$(basename "$build")
  (run_build "$build" 2>&1 | sed -u "s|^|$name: |") &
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
