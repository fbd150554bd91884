# The frame of nopalum's real-window tests (sourced by bash after tests/support/real_window.sh):
# the script runs again on its own X server, and the program it starts there never outlives it.

# Runs the calling script again with ARGS..., then "inside" and WORK, under xvfb-run with the X
# server's arguments SERVER_ARGS; the last resort against a hang ends everything after 150 s.
# Exits with the status of that run.
#   nopalum_rerun_on_x "-screen 0 1280x960x24" "$work" "$nopalum" "$card"
nopalum_rerun_on_x() {
  local server_args=$1 work=$2 status=0
  shift 2
  timeout -k 5 150 xvfb-run -a -s "$server_args" bash "$0" "$@" inside "$work" || status=$?
  exit "$status"
}

# From here on, the process whose id the script keeps in `pid` is killed when the script ends,
# and when it ends with a failure, the program's output ($work/log) is shown.
nopalum_guard() {
  pid=""
  trap nopalum_finish EXIT
}
nopalum_finish() {
  local status=$?
  [[ -z $pid ]] || kill -KILL "$pid" 2>/dev/null || true
  ((status == 0)) || sed 's/^/nopalum: /' "$work/log" >&2
}
