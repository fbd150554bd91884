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
window=$(timeout 20 xdotool search --sync --name "^Nopa Lum!$" | head -n 1)
if [ -z "$window" ]; then
  echo "the display's window never appeared" >&2
  kill "$pid" 2>/dev/null
  exit 1
fi
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.5
xdotool key --clearmodifiers Escape

# The program must end by itself within ten seconds.
waited=0
while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 100 ]; do
  sleep 0.1
  waited=$((waited + 1))
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program did not end after Escape" >&2
  kill "$pid" 2>/dev/null
  exit 1
fi
wait "$pid"
code=$?
echo "exit code: $code"
exit "$code"
