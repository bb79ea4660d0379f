#!/usr/bin/env bash
# Usage: find_replace.sh ORVANE; runs inside an X server (tests/x_server.sh). Opens a
# file in the real program, finds a word with Ctrl+F and Enter, closes the Find
# window with Escape, types a replacement over the found word, saves with
# Ctrl+S and checks the file's bytes: exactly that word replaced.
set -u
. "$(dirname "$0")/quit.sh"
program=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-find.XXXXXX")
trap 'rm -rf "$work"' EXIT
printf 'the quick brown fox\r\njumps over the lazy dog\r\n' > "$work/find.txt"
printf 'the quick green fox\r\njumps over the lazy dog\r\n' > "$work/expected"

"$program" "$work/find.txt" &
pid=$!
fail() { echo "find smoke: $*"; kill "$pid" 2>/dev/null; exit 1; }

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^find\.txt - Orvane$' | head -n 1)
[ -n "$window" ] || fail "no window titled 'find.txt - Orvane' appeared"
xdotool windowfocus --sync "$window" || fail "could not focus the window"

xdotool key ctrl+f
find=$(timeout 10 xdotool search --sync --onlyvisible --name '^Find text$' | head -n 1)
[ -n "$find" ] || fail "Ctrl+F showed no Find window"
xdotool windowfocus --sync "$find" || fail "could not focus the Find window"
xdotool type --delay 20 brown
xdotool key Return
sleep 0.3
xdotool key Escape
for _ in $(seq 1 50); do
  xdotool search --onlyvisible --name '^Find text$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Find text$' >/dev/null 2>&1 && fail "Escape left the Find window open"

xdotool windowfocus --sync "$window" || fail "could not focus the window again"
xdotool type --delay 20 green
timeout 10 xdotool search --sync --onlyvisible --name '^find\.txt - Orvane\*$' >/dev/null \
  || fail "typing over the found word did not change the document"
xdotool key ctrl+s
timeout 10 xdotool search --sync --onlyvisible --name '^find\.txt - Orvane$' >/dev/null \
  || fail "Ctrl+S did not save"
quit_and_wait
cmp "$work/find.txt" "$work/expected" || {
  od -c "$work/find.txt" | head
  fail "the saved file is not the original with the word replaced"
}
echo "find smoke: found, replaced by typing and saved byte for byte"
