# Sourced by the smoke scripts. quit_and_wait [TENTHS]: Ctrl+Q to the focused
# program $pid, then up to TENTHS tenths of a second (100 unless given) for it
# to exit with status 0; the script's own `fail` reports a hang or a failure.
quit_and_wait() {
  xdotool key ctrl+q
  for _ in $(seq 1 "${1:-100}"); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not exit after Ctrl+Q"
  wait "$pid" || fail "exit status $?"
}
