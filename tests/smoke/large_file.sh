#!/usr/bin/env bash
# Usage: large_file.sh ORVANE; runs inside an X server (tests/x_server.sh). Opens a
# file of several megabytes in the real program (block art bytes, a line of
# 2.5 MB, many short lines), switches word wrap on and goes to the end, types
# a character and takes it back, saves with Ctrl+S and checks that the file's
# bytes are exactly what they were.
set -u
. "$(dirname "$0")/quit.sh"
program=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-large.XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 - "$work/large.txt" <<'PY'
import random, sys
rng = random.Random(7)
art = bytes([0xDB, 0xDC, 0xDF, 0xB0, 0xB1, 0xB2, 0x20])
with open(sys.argv[1], "wb") as f:
    for i in range(40000):
        f.write(bytes(rng.choice(art) for _ in range(rng.randint(0, 120))) + b"\r\n")
    f.write(b"long " * 500000 + b"\r\n")
    for i in range(40000):
        f.write(b"line %d of the tail\t\xe9\r\n" % i)
PY
cp "$work/large.txt" "$work/expected"

"$program" "$work/large.txt" &
pid=$!
fail() { echo "large file smoke: $*"; kill "$pid" 2>/dev/null; exit 1; }

window=$(timeout 60 xdotool search --sync --onlyvisible --name '^large\.txt - Orvane$' | head -n 1)
[ -n "$window" ] || fail "no window titled 'large.txt - Orvane' appeared"
xdotool windowfocus --sync "$window" || fail "could not focus the window"

# The program runs as it was started: it does not start itself again with
# other memory settings (which would change its name, its environment and
# what a debugger sees).
if [ -z "${GLIBC_TUNABLES:-}" ]; then
  tr '\0' '\n' <"/proc/$pid/environ" | grep -q '^GLIBC_TUNABLES=' \
    && fail "the program restarted itself with memory settings of its own"
fi
name=$(basename "$program" | cut -c1-15)
[ "$(cat "/proc/$pid/comm")" = "$name" ] \
  || fail "the process is named '$(cat "/proc/$pid/comm")', not '$name'"

xdotool key ctrl+w ctrl+End
xdotool type --delay 20 x
timeout 30 xdotool search --sync --onlyvisible --name '^large\.txt - Orvane\*$' >/dev/null \
  || fail "typing did not change the document"
xdotool key BackSpace ctrl+s
timeout 30 xdotool search --sync --onlyvisible --name '^large\.txt - Orvane$' >/dev/null \
  || fail "Ctrl+S did not save"
quit_and_wait 300
cmp "$work/large.txt" "$work/expected" || fail "the saved file differs from the original"
echo "large file smoke: opened, wrapped, edited back and saved byte for byte"
