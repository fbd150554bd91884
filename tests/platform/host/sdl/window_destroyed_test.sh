#!/bin/sh
# The probe's window destroyed by another X client (xdotool windowclose, which is XDestroyWindow):
# the program must end as a closed window ends it, through WM_DESTROY and its exit hook, with
# exit code 0 (not Xlib's error exit).
#   window_destroyed_test.sh <probe> [inside]
set -u
probe=$1
if [ "${2:-}" != inside ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" sh "$0" "$probe" inside
fi
output=$(mktemp)
"$probe" >"$output" &
pid=$!
window=$(timeout 20 xdotool search --sync --name "Nopa Lum! window exit probe" | head -n 1)
if [ -z "$window" ]; then
  echo "the probe's window never appeared" >&2
  kill "$pid" 2>/dev/null
  exit 1
fi
# The window found first may be one that SDL replaces while it sets up its renderer: destroy
# every window of that name until the probe has ended.
for attempt in 1 2 3 4 5 6 7 8 9 10; do
  sleep 1
  for id in $(xdotool search --name "Nopa Lum! window exit probe" 2>/dev/null); do
    xdotool windowclose "$id" 2>/dev/null
  done
  kill -0 "$pid" 2>/dev/null || break
done
wait "$pid"
code=$?
cat "$output"
echo "probe exit code: $code"
grep -q "exit hook ran" "$output" || { echo "the exit hook did not run" >&2; exit 1; }
rm -f "$output"
exit "$code"
