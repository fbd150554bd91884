#!/bin/sh
# The real-window test of the display: runs the program on its own X server, waits for its
# window by title, presses Escape for real and passes when the program exits with code 0.
#   display_escape_test.sh <program> [inside]
set -u
program=$1
if [ "${2:-}" != inside ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" sh "$0" "$program" inside
fi

"$program" &
pid=$!

running() { kill -0 "$pid" 2>/dev/null; }

# Ends the program for good: it must not outlive its X server.
stop() {
  kill "$pid" 2>/dev/null
  sleep 1
  kill -9 "$pid" 2>/dev/null
}

if [ -z "$(timeout 20 xdotool search --sync --name '^Nopa Lum!$' | head -n 1)" ]; then
  echo "the display's window never appeared" >&2
  stop
  exit 1
fi

# The window may be made again while the renderer starts, so each attempt looks it up afresh,
# gives it the focus and presses Escape; the program then has two seconds to end.
attempt=0
while running && [ "$attempt" -lt 5 ]; do
  attempt=$((attempt + 1))
  sleep 0.5
  window=$(xdotool search --name '^Nopa Lum!$' | tail -n 1)
  [ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key --clearmodifiers Escape
  waited=0
  while running && [ "$waited" -lt 20 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
done

if running; then
  echo "the program did not end after $attempt Escape presses" >&2
  stop
  exit 1
fi
wait "$pid"
code=$?
echo "exit code $code after $attempt Escape presses"
exit "$code"
