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
sleep 0.5
xdotool windowclose "$window"
wait "$pid"
code=$?
cat "$output"
echo "probe exit code: $code"
grep -q "exit hook ran" "$output" || { echo "the exit hook did not run" >&2; exit 1; }
rm -f "$output"
exit "$code"
