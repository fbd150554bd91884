#!/bin/sh
# The X server goes away under a running full-screen window: the program must end (Xlib ends
# it), not hang in its exit handlers waiting for the dead server.
#   lost_display_test.sh <probe>
set -u
probe=$1
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
server=$!
read -r number <"$fifo"
rm -f "$fifo"
export DISPLAY=":$number"

"$probe" &
pid=$!
if ! timeout 20 xdotool search --sync --name "Nopa Lum! real window probe" >/dev/null; then
  echo "the probe's window never appeared" >&2
  kill "$pid" "$server" 2>/dev/null
  exit 1
fi
sleep 0.5
kill "$server"
waited=0
while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 150 ]; do
  sleep 0.1
  waited=$((waited + 1))
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the probe still runs 15 seconds after its display went away" >&2
  kill -9 "$pid" 2>/dev/null
  exit 1
fi
echo "the probe ended after its display went away"
