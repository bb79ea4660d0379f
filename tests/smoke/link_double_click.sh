#!/usr/bin/env bash
# Usage: link_double_click.sh ORVANE; runs inside an X server (tests/x_server.sh). With
# links followed on a single click, a double click on a URL at the very top
# left of the text (where the second release lies within a click's distance
# of the point a release leaves behind) hands the URL to the desktop's opener
# (a stand-in xdg-open first on PATH) exactly once.
set -u
. "$(dirname "$0")/quit.sh"
program=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-double.XXXXXX")
trap 'rm -rf "$work"' EXIT
url="http://example.com/double-click/$RANDOM"

mkdir "$work/bin" "${XDG_CONFIG_HOME:?}/orvane"
cat > "$work/bin/xdg-open" <<OPENER
#!/bin/sh
printf '%s\n' "\$@" >> "$work/opened"
OPENER
chmod +x "$work/bin/xdg-open"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvane]\r\n"currentVersion"="1.63"\r\n"urlFollow"="click"\r\n' \
  > "$XDG_CONFIG_HOME/orvane/registry.reg"
printf '%s tail\r\nsecond line\r\n' "$url" > "$work/link.txt"

PATH="$work/bin:$PATH" BROWSER= DEFAULT_BROWSER= "$program" "$work/link.txt" &
pid=$!
fail() { echo "double click smoke: $*"; kill "$pid" 2>/dev/null; exit 1; }

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^link\.txt - Orvane$' | head -n 1)
[ -n "$window" ] || fail "no window titled 'link.txt - Orvane' appeared"
xdotool windowfocus --sync "$window" || fail "could not focus the window"

# On the URL's first character, a few pixels into the editor below the menu
# bar; a miss (the row lies a little lower in another font) is tried again.
for y in 27 28 29 30 31; do
  xdotool mousemove --window "$window" 7 "$y"
  sleep 0.3
  xdotool click --repeat 2 --delay 80 1
  sleep 1
  [ -s "$work/opened" ] && break
done
[ -s "$work/opened" ] || fail "the opener was not called"
[ "$(cat "$work/opened")" = "$url" ] || fail "the opener got: $(cat "$work/opened")"
echo "double click smoke: the opener got $url once"

quit_and_wait
