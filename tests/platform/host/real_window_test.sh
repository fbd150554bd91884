#!/bin/sh
# The real-window test: runs the probe on its own X server, checks that its full-screen window
# covers the screen, and ends it with a real Escape key press, the window found by its title.
# Passes when the probe exits with code 0.
#   real_window_test.sh <probe>
set -u
probe=$1
. "$(dirname "$0")/../../support/real_window.sh"
nl_on_own_x_server 1024x768 "$0" "$probe"

"$probe" &
pid=$!
if ! nl_wait_window "Nopa Lum! real window probe" 20 >/dev/null; then
  echo "the probe's window never appeared" >&2
  nl_stop "$pid"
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
  nl_stop "$pid"
  exit 1
fi

nl_escape_until_ended "$pid" "Nopa Lum! real window probe" 10 >/dev/null
nl_running "$pid" && nl_stop "$pid"
wait "$pid"
code=$?
echo "probe exit code: $code"
exit "$code"
