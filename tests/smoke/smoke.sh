#!/usr/bin/env bash
# Usage: smoke.sh TITLE ORVANE [ARGS...]; runs inside an X server (xvfb-run)
# and waits for a window whose title is exactly TITLE.
set -u
title=$1; program=$2; shift 2
"$program" "$@" &
pid=$!
fail() { echo "smoke: $*"; kill "$pid" 2>/dev/null; exit 1; }

pattern="^$(printf '%s' "$title" | sed 's/[].[^$*+?(){}|\\]/\\&/g')\$"
window=$(timeout 30 xdotool search --sync --onlyvisible --name "$pattern" | head -n 1)
[ -n "$window" ] || fail "no window titled '$title' appeared"
echo "smoke: window $window mapped, title: $(xdotool getwindowname "$window")"

# Without a window manager nothing gets focus by itself.
xdotool windowfocus --sync "$window" || fail "could not focus the window"
xdotool key --window "$window" ctrl+q

for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not exit after Ctrl+Q"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
echo "smoke: the program started, showed its window and exited cleanly"
