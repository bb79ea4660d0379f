#!/usr/bin/env bash
# Usage: command_line.sh ORVANE; runs inside an X server (tests/x_server.sh). The real
# program with arguments that Qt or a loose parser would take for something
# else: a file named "-reverse" given by its relative name opens, "-- -x.txt"
# opens "-x.txt", a name that is no UTF-8 opens nothing (an error box, never
# the file whose name has U+FFFD in its place), and /proc/kmsg, which never
# ends, is refused with a box instead of hanging before any window shows.
set -u
. "$(dirname "$0")/quit.sh"
program=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-args.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf 'mirror\r\n' > ./-reverse
printf 'dash\r\n' > ./-x.txt
printf 'the file named\r\n' > $'bad\xff\xfename.txt'
printf 'another file\r\n' > $'bad\xef\xbf\xbd\xef\xbf\xbdname.txt'

pid=
fail() { echo "command line smoke: $*"; [ -n "$pid" ] && kill "$pid" 2>/dev/null; exit 1; }
window_named() { timeout 20 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1; }

# Starts the program with the arguments, waits for a window titled exactly
# $1 and closes the program again.
opens() {
  local title=$1 window
  shift
  "$program" "$@" &
  pid=$!
  window=$(window_named "$title")
  [ -n "$window" ] || fail "'$*' showed no window matching $title"
  echo "command line smoke: '$*' shows '$(xdotool getwindowname "$window")'"
  xdotool windowfocus --sync "$window" || fail "could not focus the window"
  quit_and_wait
}

# Starts the program with the arguments, waits for the error box (a window
# titled "Orvane" while no document window is there), checks that no window
# names the twin file, and closes box and program.
refuses() {
  local box main
  "$program" "$@" &
  pid=$!
  box=$(window_named '^Orvane$')
  [ -n "$box" ] || fail "'$*' showed no box"
  [ -z "$(xdotool search --onlyvisible --name 'name\.txt - Orvane$' 2>/dev/null)" ] \
    || fail "'$*' opened another file"
  xdotool windowfocus --sync "$box" || fail "could not focus the box"
  xdotool key Return
  for _ in $(seq 1 50); do
    xdotool getwindowname "$box" >/dev/null 2>&1 || break
    sleep 0.1
  done
  main=$(window_named '^Orvane$')
  [ -n "$main" ] || fail "no main window after the box"
  echo "command line smoke: '$*' was refused with a box, then an untitled window"
  xdotool windowfocus --sync "$main" || fail "could not focus the main window"
  quit_and_wait
}

opens '^-reverse - Orvane$' -reverse
opens '^-x\.txt - Orvane$' -- -x.txt
refuses $'bad\xff\xfename.txt'
if [ -r /proc/kmsg ]; then
  refuses /proc/kmsg
fi
echo "command line smoke: every argument was read as the program's own"
