#!/usr/bin/env bash
# Usage: link_click.sh ORVANE; runs inside an X server (tests/x_server.sh). Opens a file
# full of one URL in the real program, Ctrl+clicks on it and checks that the
# desktop's opener (a stand-in xdg-open first on PATH, recording its
# arguments) was handed exactly that URL and nothing else.
set -u
. "$(dirname "$0")/quit.sh"
program=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-link.XXXXXX")
trap 'rm -rf "$work"' EXIT
url="http://example.com/a-link-long-enough-to-cover-the-left-of-the-window/$RANDOM"

mkdir "$work/bin"
cat > "$work/bin/xdg-open" <<OPENER
#!/bin/sh
printf '%s\n' "\$@" >> "$work/opened"
OPENER
chmod +x "$work/bin/xdg-open"
for _ in 1 2 3 4 5 6 7 8 9 10; do printf '%s\r\n' "$url"; done > "$work/link.txt"

PATH="$work/bin:$PATH" BROWSER= DEFAULT_BROWSER= "$program" "$work/link.txt" &
pid=$!
fail() { echo "link smoke: $*"; kill "$pid" 2>/dev/null; exit 1; }

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^link\.txt - Orvane$' | head -n 1)
[ -n "$window" ] || fail "no window titled 'link.txt - Orvane' appeared"
xdotool windowfocus --sync "$window" || fail "could not focus the window"

# Well inside the lines of text, left of any line's end. Only the upper part
# of a row counts as a hit on its characters (how much depends on the font's
# line spacing), so a miss is tried again a little lower.
for y in 80 85 90 95; do
  xdotool mousemove --window "$window" 60 "$y"
  sleep 0.3
  xdotool keydown ctrl click 1 keyup ctrl
  for _ in $(seq 1 15); do
    [ -s "$work/opened" ] && break 2
    sleep 0.1
  done
done
[ -s "$work/opened" ] || fail "the opener was not called"
[ "$(cat "$work/opened")" = "$url" ] || fail "the opener got: $(cat "$work/opened")"
echo "link smoke: the opener got exactly $url"

quit_and_wait
