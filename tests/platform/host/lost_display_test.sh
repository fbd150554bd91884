#!/bin/sh
# The X server goes away under a running full-screen window: the program must end (Xlib ends
# it), not hang in its exit handlers waiting for the dead server.
#   lost_display_test.sh <probe>
set -u
probe=$1
. "$(dirname "$0")/../../support/real_window.sh"
nl_start_x_server -screen 0 800x600x24

"$probe" &
pid=$!
if ! nl_wait_window "Nopa Lum! real window probe" 20 >/dev/null; then
  echo "the probe's window never appeared" >&2
  kill "$pid" "$nl_x_server" 2>/dev/null
  exit 1
fi
sleep 0.5
kill "$nl_x_server"
if ! nl_ended_within "$pid" 150; then
  echo "the probe still runs 15 seconds after its display went away" >&2
  kill -9 "$pid" 2>/dev/null
  exit 1
fi
echo "the probe ended after its display went away"
