#!/bin/sh
# The real-window test of the display: runs the program on its own X server, waits for its
# window by title, presses Escape for real and passes when the program exits with code 0.
#   display_escape_test.sh <program>
set -u
program=$1
. "$(dirname "$0")/../../support/real_window.sh"
nl_on_own_x_server 1024x768 "$0" "$program"

"$program" &
pid=$!
if ! nl_wait_window '^Nopa Lum!$' 20 >/dev/null; then
  echo "the display's window never appeared" >&2
  nl_stop "$pid"
  exit 1
fi

presses=$(nl_escape_until_ended "$pid" '^Nopa Lum!$' 5)
if nl_running "$pid"; then
  echo "the program did not end after $presses Escape presses" >&2
  nl_stop "$pid"
  exit 1
fi
wait "$pid"
code=$?
echo "exit code $code after $presses Escape presses"
exit "$code"
