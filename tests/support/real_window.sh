# What the real-window tests share (sourced by sh or bash; `local` as dash and bash have it): a
# script runs itself again on its own virtual X server, waits for its program's window by title or
# for a line of its output, presses real keys, looks at the window's size and the screen's pixels,
# expects the program's exit code, and makes sure the program does not outlive the test.
#
#   . "$(dirname "$0")/../support/real_window.sh"
#   nl_on_own_x_server 1024x768 "$0" "$@"   # from here on, DISPLAY is a fresh Xvfb screen
#   (or nl_start_x_server -screen 0 1024x768x24, where the test stops the server itself)
#   "$program" & pid=$!
#   window=$(nl_wait_window '^Nopa Lum!$' 20) || { nl_stop "$pid"; exit 1; }

# Runs `script args...` again on an X server of its own with a screen of SIZE (WIDTHxHEIGHT, 24
# bits) and ends with its status; inside that run it returns at once.
nl_on_own_x_server() {
  local size=$1 status=0
  shift
  if [ -z "${NL_OWN_X_SERVER:-}" ]; then
    export NL_OWN_X_SERVER=1
    nl_run_on_x_server "-screen 0 ${size}x24" sh "$@" || status=$?
    exit "$status"
  fi
}

# Starts a virtual X server of the test's own with the server's arguments ARGS...: exports
# DISPLAY and sets nl_x_server to the server's process id. The server picks a free display number
# itself, so tests that run side by side never reach for the same one.
nl_start_x_server() {
  local fifo number=""
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -nolisten tcp "$@" 3>"$fifo" 2>/dev/null &
  nl_x_server=$!
  read -r number <"$fifo" || true
  rm -f "$fifo"
  [ -n "$number" ] || nl_fail "the virtual X server (Xvfb $*) did not start"
  export DISPLAY=":$number"
}

# Runs COMMAND... on an X server of its own started with SERVER_ARGS (one word, split at spaces),
# stops the server and returns the command's status.
nl_run_on_x_server() {
  local server_args=$1 status=0
  shift
  # shellcheck disable=SC2086  # the server's arguments are words
  nl_start_x_server $server_args
  "$@" || status=$?
  kill "$nl_x_server" 2>/dev/null
  wait "$nl_x_server" 2>/dev/null || true
  return "$status"
}

# Fails the test (exit 1) with MESSAGE... on stderr.
nl_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Fails the test naming the first of TOOLS that is not installed.
nl_require_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || nl_fail "$tool is not installed"
  done
}

# Runs the calling script (bash) again with ARGS..., then "inside" and WORK, on an X server of its
# own started with the X server's arguments SERVER_ARGS; the last resort against a hang ends the
# run after 150 s. Exits with the status of that run.
#   nl_rerun_on_x "-screen 0 1280x960x24" "$work" "$program"
nl_rerun_on_x() {
  local server_args=$1 work=$2 status=0
  shift 2
  nl_run_on_x_server "$server_args" timeout -k 5 150 bash "$0" "$@" inside "$work" || status=$?
  exit "$status"
}

# Prints the id of the first window whose title matches TITLE (xdotool's regular expression),
# polling for up to SECONDS; fails when none appeared. Polled rather than waited for with --sync:
# a window that goes away while xdotool looks at it stops the search with an X error.
nl_wait_window() {
  local tries=$(($2 * 5)) found
  while [ "$tries" -gt 0 ]; do
    found=$(xdotool search --name "$1" 2>/dev/null | head -n 1)
    if [ -n "$found" ]; then
      echo "$found"
      return 0
    fi
    tries=$((tries - 1))
    sleep 0.2
  done
  return 1
}

nl_running() {
  kill -0 "$1" 2>/dev/null
}

# True when process PID has ended within TENTHS tenths of a second.
nl_ended_within() {
  local waited=0
  while nl_running "$1" && [ "$waited" -lt "$2" ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  ! nl_running "$1"
}

# Ends process PID for good: it must not outlive its X server.
nl_stop() {
  kill "$1" 2>/dev/null
  nl_ended_within "$1" 10 || kill -9 "$1" 2>/dev/null
}

# Gives the newest window titled TITLE the focus and presses Escape, up to TRIES times, until
# process PID has ended (a key pressed before the window has the focus is lost, and a slow,
# sanitized build may take a few seconds to start pumping). Prints how many presses it took.
nl_escape_until_ended() {
  local presses=0 focus
  while nl_running "$1" && [ "$presses" -lt "$3" ]; do
    presses=$((presses + 1))
    sleep 0.5  # the window may be made again while the renderer starts
    focus=$(xdotool search --name "$2" 2>/dev/null | tail -n 1)
    [ -z "$focus" ] || xdotool windowfocus --sync "$focus" 2>/dev/null || true
    xdotool key --clearmodifiers Escape
    nl_ended_within "$1" 20 && break
  done
  echo "$presses"
}

# From here on, the process whose id the script keeps in `pid` is killed when the script ends,
# and when the script fails, LOG (that program's output) is shown, each line led by NAME.
nl_guard_program() {
  pid=""
  nl_guarded_log=$1
  nl_guarded_name=$2
  trap nl_end_guarded_program EXIT
}
nl_end_guarded_program() {
  local status=$?
  [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
  if [ "$status" -ne 0 ] && [ -s "$nl_guarded_log" ]; then
    sed "s/^/$nl_guarded_name: /" "$nl_guarded_log" >&2
  fi
}

# Gives WINDOW the focus and presses KEY (xdotool's name: Escape, Return, alt+Return, F11).
nl_press() {
  timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key --clearmodifiers "$2"
}

# Waits up to 10 s for the guarded program (`pid`, nl_guard_program), called NAME, to end after
# WHAT, and fails unless it ended with exit code 0. The program has then been waited for, so the
# guard forgets it.
#   nl_expect_exit nopalum Escape
nl_expect_exit() {
  local code=0
  nl_ended_within "$pid" 100 || nl_fail "$1 still runs 10 s after $2"
  wait "$pid" || code=$?
  pid=""
  echo "$2 ended $1 with exit code $code"
  [ "$code" -eq 0 ] || nl_fail "$1: exit code $code after $2"
}

# Waits up to 30 s for FILE, the output of process PID called NAME, to hold a line with TEXT;
# fails when the process ends first or the time is up.
nl_wait_for_line() {
  local tries=300
  until grep -qF -- "$2" "$1"; do
    nl_running "$3" || nl_fail "$4 ended without writing \"$2\""
    [ "$tries" -gt 0 ] || nl_fail "$4 did not write \"$2\" within 30 s"
    tries=$((tries - 1))
    sleep 0.1
  done
}

# Prints the size of WINDOW as WIDTHxHEIGHT.
nl_window_size() {
  xdotool getwindowgeometry "$1" | sed -n 's/^ *Geometry: //p'
}

# Prints how many pixels of picture FILE have exactly COLOUR (#RRGGBB), in REGION
# (WIDTHxHEIGHT+X+Y) when one is given, else in the whole picture.
nl_pixels_of() {
  if [ -n "${3:-}" ]; then
    convert "$1" -crop "$3" +repage txt:-
  else
    convert "$1" txt:-
  fi | grep -ci " $2 " || true
}
