#!/usr/bin/env bash
# Usage: export_png.sh ORVANE FILE; runs inside an X server (tests/x_server.sh).
# `orvane --export-png` maps no window on the display it is given, writes the
# same picture there as without any display, and refuses a missing file.
set -u
program=$1; source=$2
out=$(mktemp -d "${TMPDIR:-/tmp}/orvane-export.XXXXXX")
trap 'rm -rf "$out"' EXIT
fail() { echo "export_png: $*"; exit 1; }

"$program" --export-png "$source" "$out/display.png" &
pid=$!
while kill -0 "$pid" 2>/dev/null; do
  xdotool search --onlyvisible --name 'Orvane' >/dev/null 2>&1 && fail "a window was mapped"
  sleep 0.02
done
wait "$pid" || fail "exit status $? with a display"

env -u DISPLAY -u QT_QPA_PLATFORM "$program" --export-png "$source" "$out/none.png" \
  || fail "exit status $? without a display"
cmp "$out/display.png" "$out/none.png" || fail "the pictures differ"

if env -u DISPLAY "$program" --export-png "$out/missing.ans" "$out/missing.png" 2>"$out/error"; then
  fail "a missing file was reported as written"
fi
grep -q "missing.ans" "$out/error" || fail "no message names the missing file: $(cat "$out/error")"
[ ! -e "$out/missing.png" ] || fail "a picture was written for a missing file"
exit 0
