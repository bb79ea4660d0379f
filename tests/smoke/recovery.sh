#!/usr/bin/env bash
# Usage: recovery.sh ORVANE; runs inside an X server (tests/x_server.sh). Types into a
# file in the real program, waits for its recovery copy and kills the program
# with SIGKILL. Started again on the same file, the program must ask (a box
# named "Orvane" over "note.txt - Orvane"); Yes brings the typed text back as
# an unsaved edit ("note.txt - Orvane*") while the file on disk stays as it
# was, and Ctrl+S writes it and removes the copy.
set -u
. "$(dirname "$0")/quit.sh"
program=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-recovery.XXXXXX")
trap 'rm -rf "$work"' EXIT
state="${XDG_STATE_HOME:-$HOME/.local/state}/orvane"
printf 'first line\r\n' > "$work/note.txt"
cp "$work/note.txt" "$work/disk"
printf 'hellofirst line\r\n' > "$work/expected"
pid=
fail() { echo "recovery smoke: $*"; [ -n "$pid" ] && kill "$pid" 2>/dev/null; exit 1; }
copies() { find "$state" -maxdepth 1 -name '*.recovery' 2>/dev/null; }
wait_name() {
  timeout 10 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1
}

"$program" "$work/note.txt" &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^note\.txt - Orvane$' | head -n 1)
[ -n "$window" ] || fail "no window titled 'note.txt - Orvane' appeared"
xdotool windowfocus --sync "$window" || fail "could not focus the window"
xdotool type --delay 20 hello
[ -n "$(wait_name '^note\.txt - Orvane\*$')" ] || fail "typing did not change the document"
for _ in $(seq 1 100); do
  [ -n "$(copies)" ] && break
  sleep 0.1
done
[ -n "$(copies)" ] || fail "no recovery copy appeared in $state"
echo "recovery smoke: kept $(copies), mode $(stat -c %a "$(copies)"), folder $(stat -c %a "$state")"
kill -9 "$pid"
wait "$pid" 2>/dev/null
pid=
cmp -s "$work/note.txt" "$work/disk" || fail "the file changed on disk before any save"

"$program" "$work/note.txt" &
pid=$!
box=$(timeout 30 xdotool search --sync --onlyvisible --name '^Orvane$' | head -n 1)
[ -n "$box" ] || fail "no recovery question appeared"
window=$(wait_name '^note\.txt - Orvane$')
[ -n "$window" ] || fail "the question stands without the document's window"
echo "recovery smoke: question '$(xdotool getwindowname "$box")' over '$(xdotool getwindowname "$window")'"
xdotool windowfocus --sync "$box" || fail "could not focus the question"
xdotool key y
window=$(wait_name '^note\.txt - Orvane\*$')
[ -n "$window" ] || fail "Yes did not bring the unsaved text back"
cmp -s "$work/note.txt" "$work/disk" || fail "recovering wrote to the file on disk"

xdotool windowfocus --sync "$window" || fail "could not focus the window again"
xdotool key ctrl+s
[ -n "$(wait_name '^note\.txt - Orvane$')" ] || fail "Ctrl+S did not save"
cmp -s "$work/note.txt" "$work/expected" || { od -c "$work/note.txt" | head; fail "the saved file is not the recovered text"; }
[ -z "$(copies)" ] || fail "the copy outlived the save: $(copies)"
quit_and_wait
echo "recovery smoke: the text typed before kill -9 came back and was saved"
