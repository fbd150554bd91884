# The frame of nopalum's real-window tests (sourced by bash after tests/support/real_window.sh):
# the script runs again on its own X server, and the program it starts there never outlives it.

# nl_rerun_on_x (tests/support/real_window.sh) under the name these scripts know it by.
nopalum_rerun_on_x() {
  nl_rerun_on_x "$@"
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
