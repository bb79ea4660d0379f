#!/usr/bin/env bash
# Usage: nfo_glyphs.sh ORVANE CHECKER; runs inside an X server (tests/x_server.sh).
# Opens an NFO of 16 lines in the real program, line r holding "[" + byte +
# "]" for the bytes 16r to 16r + 15 (NUL, tab, LF and CR as spaces, as a text
# file cannot hold them in a cell), takes a screenshot of the screen with xwd
# and has CHECKER compare every cell with the console font's own glyph.
set -u
. "$(dirname "$0")/quit.sh"
program=$1; checker=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-glyphs.XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 - "$work/bytes.nfo" <<'PY'
import sys
with open(sys.argv[1], "wb") as f:
    for r in range(16):
        for c in range(16):
            b = 16 * r + c
            f.write(b"[" + bytes([0x20 if b in (0, 9, 10, 13) else b]) + b"]")
        f.write(b"\r\n")
PY
cp "$work/bytes.nfo" "$work/expected"

"$program" "$work/bytes.nfo" &
pid=$!
fail() { echo "nfo glyphs smoke: $*"; kill "$pid" 2>/dev/null; exit 1; }

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^bytes\.nfo - Orvane$' | head -n 1)
[ -n "$window" ] || fail "no window titled 'bytes.nfo - Orvane' appeared"
xdotool windowfocus --sync "$window" || fail "could not focus the window"
# Wide enough for the 48 cells of a line, tall enough for the 16 lines.
xdotool windowsize "$window" 800 600 || fail "could not resize the window"
# The caret goes after the last cell, out of the cells compared.
xdotool key ctrl+End
sleep 0.5
xwd -root -silent >"$work/screen.xwd" || fail "xwd could not take a screenshot"
"$checker" "$work/screen.xwd" || {
  [ -n "${ORVANE_SMOKE_SHOTS:-}" ] && cp "$work/screen.xwd" "$ORVANE_SMOKE_SHOTS/"
  fail "the screen does not show every byte's glyph in its cell"
}
quit_and_wait
cmp "$work/bytes.nfo" "$work/expected" || fail "the file changed"
echo "nfo glyphs smoke: every byte in its cell on the real screen"
