#!/usr/bin/env bash
# Usage: screen_reader.sh ORVANE FILE; runs inside an X server and a D-Bus
# session (tests/x_server.sh ... dbus-run-session). Opens FILE in the real program and
# reads the editor as a screen reader does, through the accessibility tree:
# a text object with the EditableText interface holds the document's text
# (its line breaks as single '\n'), its caret follows Ctrl+End, the caret
# move, a typed character and its Backspace reach the screen reader as events
# (the deleted character named), and the
# status bar announces no switched-off panel ("READ ONLY", "OVERWRITE"),
# while the overwrite panel is read once Insert switches it on.
set -u
program=$1
file=$2
here=$(cd "$(dirname "$0")" && pwd)
pid=
fail() {
  echo "screen reader: $*"
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  exit 1
}

. "$here/atspi_bus.sh"
start_accessibility_bus || fail "the accessibility bus did not start"

# The document as the editor holds it: CR LF and lone CR become '\n'.
expected=$(/usr/bin/python3 -c '
import sys
text = open(sys.argv[1], encoding="utf-8", newline="").read()
text = text.replace("\r\n", "\n").replace("\r", "\n")
print(text.replace("\\", "\\\\").replace("\n", "\\n"))
' "$file")
count=$(/usr/bin/python3 -c '
import sys
text = open(sys.argv[1], encoding="utf-8", newline="").read()
print(len(text.replace("\r\n", "\n").replace("\r", "\n").encode("utf-16-le")) // 2)
' "$file")

"$program" "$file" &
pid=$!
tree=$("$here/text_object.py" "$pid" 30) || fail "no editable text object in the accessibility tree"
field() { printf '%s\n' "$tree" | sed -n "s/^$1	//p"; }
[ "$(field role)" = text ] || fail "the editor's role is '$(field role)', not 'text'"
[ "$(field text)" = "$expected" ] || fail "the text object reads '$(field text)', not '$expected'"
[ "$(field count)" = "$count" ] || fail "the text object has $(field count) characters, not $count"
[ "$(field caret)" = 0 ] || fail "the caret offset is $(field caret) at the start"
echo "screen reader: a text object reads the document, $count characters, caret at 0"

# Every panel a screen reader can name is one that is shown.
unshown=$(printf '%s\n' "$tree" | awk -F '\t' '$1 == "panel" && $2 != "" && $3 == 0 { print $2 }')
[ -z "$unshown" ] || fail "switched-off status panels are announced: $unshown"
printf '%s\n' "$tree" | grep -q '^panel	Ln: 1, Col: 1	1$' || fail "the caret panel is not read:
$tree"

window=$(timeout 30 xdotool search --sync --all --onlyvisible --pid "$pid" --name ' - Orvane$' | head -n 1)
[ -n "$window" ] || fail "no main window"
xdotool windowfocus --sync "$window" || fail "could not focus the window"
events=$(mktemp "${TMPDIR:-/tmp}/screen-reader-events.XXXXXX")
"$here/text_events.py" 20 > "$events" &
listener=$!
for _ in $(seq 1 100); do
  grep -q '^ready$' "$events" && break
  sleep 0.1
done
grep -q '^ready$' "$events" || fail "no listener on the accessibility bus"
xdotool key --window "$window" ctrl+End
caret=
for _ in $(seq 1 50); do
  tree=$("$here/text_object.py" "$pid" 10) || fail "the text object went away"
  caret=$(field caret)
  [ "$caret" = "$count" ] && break
  sleep 0.1
done
[ "$caret" = "$count" ] || fail "after Ctrl+End the caret offset is $caret, not $count"
echo "screen reader: the caret offset follows Ctrl+End to $count"

xdotool type --window "$window" "x"
xdotool key --window "$window" BackSpace
wait "$listener"
grep -q "^object:text-caret-moved	$count	" "$events" || fail "no caret event to $count:
$(cat "$events")"
grep -q "^object:text-changed:insert	$count	1	x$" "$events" || fail "no event of the typed 'x' at $count:
$(cat "$events")"
grep -q "^object:text-changed:delete	$count	1	x$" "$events" || fail "no event of the 'x' deleted at $count:
$(cat "$events")"
rm -f "$events"
echo "screen reader: the caret move, the typed character and its deletion come as events"

xdotool key --window "$window" Insert
shown=
for _ in $(seq 1 50); do
  tree=$("$here/text_object.py" "$pid" 10) || fail "the text object went away"
  printf '%s\n' "$tree" | grep -q '^panel	OVERWRITE	1$' && shown=1 && break
  sleep 0.1
done
[ -n "$shown" ] || fail "the overwrite panel is not read once switched on:
$tree"
echo "screen reader: 'OVERWRITE' is read only while it is shown"

kill "$pid"
wait "$pid" 2>/dev/null
pid=
