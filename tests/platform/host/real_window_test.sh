#!/bin/sh
# The real-window test: runs the probe on its own X server, checks that its full-screen window
# covers the screen, and ends it with a real Escape key press, the window found by its title.
# Passes when the probe exits with code 0.
#   real_window_test.sh <probe> [inside]
set -u
probe=$1
if [ "${2:-}" != inside ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" sh "$0" "$probe" inside
fi

"$probe" &
pid=$!
window=$(timeout 20 xdotool search --sync --name "Nopa Lum! real window probe" | head -n 1)
if [ -z "$window" ]; then
  echo "the probe's window never appeared" >&2
  kill "$pid" 2>/dev/null
  exit 1
fi
# Full screen covers the whole virtual screen (1024 x 768), window manager or not.
covered=no
for attempt in 1 2 3 4 5 6 7 8 9 10; do
  for id in $(xdotool search --name "Nopa Lum! real window probe" 2>/dev/null); do
    if xdotool getwindowgeometry "$id" 2>/dev/null | grep -q "Geometry: 1024x768"; then
      covered=yes
    fi
  done
  [ "$covered" = yes ] && break
  sleep 0.5
done
if [ "$covered" != yes ]; then
  echo "the full-screen window does not cover the screen:" >&2
  for id in $(xdotool search --name "Nopa Lum! real window probe"); do
    xdotool getwindowgeometry "$id" >&2
  done
  kill "$pid" 2>/dev/null
  exit 1
fi

# A key pressed before the window has the keyboard focus is lost: press again until the probe
# has ended (a slow, sanitized build may take a few seconds to start pumping).
for attempt in 1 2 3 4 5 6 7 8 9 10; do
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers Escape
  sleep 1
  kill -0 "$pid" 2>/dev/null || break
done
wait "$pid"
code=$?
echo "probe exit code: $code"
exit "$code"
