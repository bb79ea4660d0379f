#!/usr/bin/env bash
# Usage: editor_faults.sh ORVANE; runs inside an X server (x_server.sh). Two
# faults of the editor on the real program, under word wrap in a 400 x 300
# window:
# - page moves from under a row that ends without a space (a tab alone on a
#   row before a long word), in a .txt and a .nfo: after every key the window
#   must still answer within a bound (typing shows in the title, a save
#   clears it);
# - typing at a line's end until it wraps: the window must show what the
#   same text shows when opened afresh (the lines below moved down a row).
set -u
. "$(dirname "$0")/quit.sh"
program=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-faults.XXXXXX")
trap 'rm -rf "$work"' EXIT
pid=
fail() { echo "editor faults smoke: $*"; [ -n "$pid" ] && kill "$pid" 2>/dev/null; exit 1; }

# open FILE: starts the program on it and sets $window, 400 x 300, focused.
open() {
  local name
  name=$(basename "$1" | sed 's/\./\\./g')
  "$program" "$1" &
  pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name "^$name - Orvane\$" | head -n 1)
  [ -n "$window" ] || fail "no window titled '$(basename "$1") - Orvane' appeared"
  xdotool windowsize "$window" 400 300
  sleep 0.5
  xdotool windowfocus --sync "$window" || fail "could not focus the window"
  title="$(basename "$1") - Orvane"
}

# answers STEP: a typed character must show in the title, and once taken
# back a save must clear the title again, each within ten seconds.
answers() {
  local pattern
  pattern=$(printf '%s' "$title" | sed 's/\./\\./g')
  xdotool type --delay 20 x
  timeout 10 xdotool search --sync --onlyvisible --name "^$pattern\\*\$" >/dev/null \
    || fail "the window stopped answering after $1"
  xdotool key BackSpace ctrl+s
  timeout 10 xdotool search --sync --onlyvisible --name "^$pattern\$" >/dev/null \
    || fail "the window stopped answering after $1 (saving)"
}

for ext in txt nfo; do
  printf '\tPneumonoultramicroscopicsilicovolcanoconiosisx\r\nsecond line with some words\r\nthird line' >"$work/page.$ext"
  open "$work/page.$ext"
  for key in ctrl+w ctrl+End Home Up Right Right Right Right Right Prior Down Down shift+Prior ctrl+End Prior Prior; do
    timeout 10 xdotool key "$key" || fail "xdotool could not send $key"
    answers "$key in the .$ext"
  done
  quit_and_wait
done

# capture NAME: the window's pixels, taken three times 0.35 s apart so that a
# blinking caret shows both ways and can be left out of the comparison.
capture() {
  for i in 1 2 3; do
    xwd -silent -id "$window" >"$work/$1.$i.xwd" || fail "xwd could not capture the window"
    sleep 0.35
  done
}

printf 'first line\r\nsecond line with some words\r\nthird line\r\nfourth line\r\n' >"$work/wrap.txt"
open "$work/wrap.txt"
xdotool key ctrl+w ctrl+Home Down End
xdotool type --delay 20 ' and more words typed here until the line wraps onto the next row'
timeout 10 xdotool search --sync --onlyvisible --name '^wrap\.txt - Orvane\*$' >/dev/null \
  || fail "typing did not change the document"
sleep 0.5
capture typed
xdotool key ctrl+s
timeout 10 xdotool search --sync --onlyvisible --name '^wrap\.txt - Orvane$' >/dev/null || fail "Ctrl+S did not save"
quit_and_wait

# Word wrap is a setting: the program opened again has it on. The caret goes
# where typing left it, the end of the line's second row, so that the status
# bar reads the same.
open "$work/wrap.txt"
xdotool key ctrl+Home Down Down End
sleep 0.5
capture fresh
quit_and_wait

python3 - "$work" <<'PY' || fail "the edited window does not show what the same text opened afresh shows"
import struct, sys
work = sys.argv[1]

def pixels(path):
    data = open(path, "rb").read()
    header = struct.unpack(">25I", data[:100])
    size, width, height, bpp, line = header[0], header[4], header[5], header[11], header[12]
    colors = header[19]
    start = size + colors * 12
    step = bpp // 8
    rows = [data[start + y * line:start + y * line + width * step] for y in range(height)]
    return width, height, step, rows

shots = {name: [pixels(f"{work}/{name}.{i}.xwd") for i in (1, 2, 3)] for name in ("typed", "fresh")}
width, height, step, _ = shots["typed"][0]
for name in shots:
    for w, h, s, _ in shots[name]:
        if (w, h, s) != (width, height, step):
            print(f"captures differ in size: {w}x{h} against {width}x{height}")
            sys.exit(1)
differences = 0
first = None
for y in range(height):
    for x in range(width):
        cell = slice(x * step, (x + 1) * step)
        seen = {name: {shot[3][y][cell] for shot in shots[name]} for name in shots}
        # A pixel that changes between one window's own captures is the caret.
        if len(seen["typed"]) > 1 or len(seen["fresh"]) > 1:
            continue
        if seen["typed"] != seen["fresh"]:
            differences += 1
            first = first or (x, y)
if differences:
    print(f"{differences} pixels differ, the first at {first}")
    sys.exit(1)
PY
echo "editor faults smoke: page moves answered at every key; an edit that wraps shows as the text opened afresh"
