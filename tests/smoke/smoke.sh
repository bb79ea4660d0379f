#!/usr/bin/env bash
# Usage: smoke.sh [--edit] TITLE ORVANE [ARGS...]; runs inside an X server
# (tests/x_server.sh). Waits for a window whose title is exactly TITLE, checks that the
# X window's names (WM_NAME, _NET_WM_NAME), which the title bar and the task bar
# show, are exactly TITLE, and closes the program with Ctrl+Q.
# --edit: first types into the window; its names must then read TITLE followed
# by "*", and the save prompt that Ctrl+Q raises is answered No. Files among
# ARGS are opened as private copies, which must be unchanged at the end.
set -u
edit=0
if [ "${1:-}" = "--edit" ]; then edit=1; shift; fi
title=$1; program=$2; shift 2

copies=$(mktemp -d "${TMPDIR:-/tmp}/orvane-smoke.XXXXXX")
trap 'rm -rf "$copies"' EXIT
args=()
for arg in "$@"; do
  if [ "$edit" -eq 1 ] && [ -f "$arg" ]; then
    cp "$arg" "$copies/"
    arg="$copies/$(basename "$arg")"
  fi
  args+=("$arg")
done

"$program" "${args[@]}" &
pid=$!
fail() { echo "smoke: $*"; kill "$pid" 2>/dev/null; exit 1; }

exact() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[].[^$*+?(){}|\\]/\\&/g')"; }

# The window's names as the desktop reads them, one per line.
names() {
  xprop -id "$1" -notype WM_NAME _NET_WM_NAME 2>/dev/null \
    | sed -n 's/^\(WM_NAME\|_NET_WM_NAME\) = "\(.*\)"$/\1=\2/p'
}

# Waits until both names of window $1 are exactly $2.
expect_names() {
  local want wanted="WM_NAME=$2
_NET_WM_NAME=$2"
  for _ in $(seq 1 50); do
    want=$(names "$1")
    [ "$want" = "$wanted" ] && return 0
    sleep 0.1
  done
  fail "window names are not '$2' but: $(echo "$want" | tr '\n' ' ')"
}

window=$(timeout 30 xdotool search --sync --onlyvisible --name "$(exact "$title")" | head -n 1)
[ -n "$window" ] || fail "no window titled '$title' appeared"
echo "smoke: window $window mapped, title: $(xdotool getwindowname "$window")"
expect_names "$window" "$title"

# Without a window manager nothing gets focus by itself. Keys go through
# XTEST to the focused window, as a keyboard's do: keys sent to a window
# directly leave the toolkit's idea of the held modifiers behind.
xdotool windowfocus --sync "$window" || fail "could not focus the window"

if [ "$edit" -eq 1 ]; then
  xdotool key x
  expect_names "$window" "$title*"
  echo "smoke: after typing, the window reads: $(xdotool getwindowname "$window")"
fi

xdotool key ctrl+q

if [ "$edit" -eq 1 ]; then
  box=$(timeout 10 xdotool search --sync --onlyvisible --name "$(exact Orvane)" | head -n 1)
  [ -n "$box" ] || fail "no save prompt appeared"
  xdotool windowfocus --sync "$box" || fail "could not focus the save prompt"
  xdotool key n
fi

for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not exit after Ctrl+Q"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"

if [ "$edit" -eq 1 ]; then
  for arg in "$@"; do
    if [ -f "$arg" ]; then
      cmp -s "$arg" "$copies/$(basename "$arg")" || fail "$(basename "$arg") was changed on disk"
    fi
  done
fi
echo "smoke: the program started, showed its window and exited cleanly"
