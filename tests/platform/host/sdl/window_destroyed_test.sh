#!/bin/sh
# The probe's window destroyed by another X client (xdotool windowclose, which is XDestroyWindow):
# the program must end as a closed window ends it, through WM_DESTROY and its exit hook, with
# exit code 0 (not Xlib's error exit).
#   window_destroyed_test.sh <probe>
set -u
probe=$1
. "$(dirname "$0")/../../../support/real_window.sh"
nl_on_own_x_server 1024x768 "$0" "$probe"

title='^Nopa Lum! window exit probe$'
output=$(mktemp)
"$probe" >"$output" &
pid=$!
if ! nl_wait_window "$title" 20 >/dev/null; then
  echo "the probe's window never appeared" >&2
  nl_stop "$pid"
  exit 1
fi
# Destroyed while SDL still sets it up (it may replace the window for its renderer), the window
# takes SDL itself down inside Xlib: the test destroys it once the probe says it is open, as a
# window the show plays in.
for wait in $(seq 100); do
  grep -q "window open" "$output" && break
  nl_running "$pid" || break
  sleep 0.2
done
# Destroy every window of that name until the probe has ended.
for attempt in 1 2 3 4 5 6 7 8 9 10; do
  sleep 1
  for id in $(xdotool search --name "$title" 2>/dev/null); do
    xdotool windowclose "$id" 2>/dev/null
  done
  nl_running "$pid" || break
done
nl_ended_within "$pid" 50 || { echo "the probe outlived its window" >&2; nl_stop "$pid"; }
wait "$pid"
code=$?
cat "$output"
echo "probe exit code: $code"
grep -q "exit hook ran" "$output" || { echo "the exit hook did not run" >&2; exit 1; }
rm -f "$output"
exit "$code"
