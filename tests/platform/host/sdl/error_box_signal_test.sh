#!/bin/sh
# SIGTERM, then SIGINT, while the probe's error box is open: each must end the program through
# the same path as pressing OK (the exit hook runs, exit code 0), and the box must go with it.
#   error_box_signal_test.sh <probe>
set -u
probe=$1
. "$(dirname "$0")/../../../support/real_window.sh"
nl_on_own_x_server 1024x768 "$0" "$probe"

# SDL's box is a window of a child process, whose name xdotool does not match; xwininfo lists it.
box_shown() {
  xwininfo -root -tree 2>/dev/null | grep -q '"Nopa Lum! error box probe"'
}

status=0
for signal in TERM INT; do
  output=$(mktemp)
  PROBE_ERROR_BOX=1 "$probe" >"$output" 2>/dev/null &
  pid=$!
  waited=0
  until box_shown || [ "$waited" -ge 200 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if ! box_shown; then
    echo "the probe's error box never appeared" >&2
    kill -9 "$pid" 2>/dev/null
    exit 1
  fi
  kill -s "$signal" "$pid"
  if ! nl_ended_within "$pid" 100; then
    echo "SIG$signal: the probe still runs 10 seconds later" >&2
    kill -9 "$pid" 2>/dev/null
    exit 1
  fi
  wait "$pid"
  code=$?
  echo "SIG$signal: probe exit code $code"
  [ "$code" = 0 ] || status=1
  grep -q "exit hook ran" "$output" || { echo "SIG$signal: the exit hook did not run" >&2; status=1; }
  sleep 0.5
  if box_shown; then
    echo "SIG$signal: the error box is still on the screen" >&2
    status=1
  fi
  rm -f "$output"
done
exit "$status"
