#!/usr/bin/env bash
# tools/configure-once.sh configures a build folder again exactly when its last configure is not
# known to hold: a first run, another command line or compiler, a cache deleted or written since.
# The "cmake" here is a script that counts its runs and writes the folder's cache.
#   configure_once_test.sh SOURCE_DIR SCRATCH
set -uo pipefail
configure_once=$1/tools/configure-once.sh
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/build"
build=$(cd "$scratch/build" && pwd)
fake_cmake=$scratch/fake-cmake
printf '#!/bin/sh\necho run >>%s/runs.log\necho "$*" >%s/CMakeCache.txt\n' "$scratch" "$build" \
  >"$fake_cmake"
chmod +x "$fake_cmake"
failures=0

runs() { cat "$scratch/runs.log" 2>/dev/null | wc -l; }

# case: what is done to the folder before the call | arguments | does cmake run
cases=(
  "nothing|-DX=1|yes"
  "nothing|-DX=1|no"
  "nothing|-DX=2|yes"
  "delete the cache|-DX=2|yes"
  "write the cache afterwards|-DX=2|yes"
  "compiler changed|-DX=2|yes"
)
for case in "${cases[@]}"; do
  IFS='|' read -r before argument expected <<<"$case"
  compiler=cc
  case $before in
    "delete the cache") rm -f "$build/CMakeCache.txt" ;;
    "write the cache afterwards") sleep 0.01 && touch "$build/CMakeCache.txt" ;;
    "compiler changed") compiler=clang ;;
  esac
  was=$(runs)
  if ! CC=$compiler "$configure_once" "$build" "$fake_cmake" "$argument"; then
    echo "FAIL: $before, $argument: configure-once.sh failed" >&2
    failures=$((failures + 1))
    continue
  fi
  ran=no
  [ "$(runs)" -gt "$was" ] && ran=yes
  if [ "$ran" != "$expected" ]; then
    echo "FAIL: $before, $argument: cmake ran: $ran, expected: $expected" >&2
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
