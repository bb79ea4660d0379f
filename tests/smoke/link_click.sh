#!/usr/bin/env bash
# Usage: link_click.sh ORVANE; runs inside an X server (tests/x_server.sh). Opens a file
# full of one link in the real program, Ctrl+clicks on it and checks that the
# desktop's opener (a stand-in xdg-open first on PATH, recording its
# arguments) was handed exactly the expected URL and nothing else: a web URL
# as written, and a file link through "localhost" as the file:/// URL of the
# file itself, reached through a symbolic link.
set -u
. "$(dirname "$0")/quit.sh"
program=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-link.XXXXXX")
work=$(realpath "$work")
trap 'rm -rf "$work"' EXIT

mkdir "$work/bin"
cat > "$work/bin/xdg-open" <<OPENER
#!/bin/sh
printf '%s\n' "\$@" >> "$work/opened"
OPENER
chmod +x "$work/bin/xdg-open"

pid=
fail() { echo "link smoke: $*"; [ -n "$pid" ] && kill "$pid" 2>/dev/null; exit 1; }

# click_link NAME LINK EXPECTED: a file NAME of lines holding LINK, a
# Ctrl+click on it, and the opener must have got EXPECTED.
click_link() {
  local name=$1 link=$2 expected=$3 window
  rm -f "$work/opened"
  for _ in 1 2 3 4 5 6 7 8 9 10; do printf '%s\r\n' "$link"; done > "$work/$name"
  PATH="$work/bin:$PATH" BROWSER= DEFAULT_BROWSER= "$program" "$work/$name" &
  pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name "^${name//./\\.} - Orvane\$" | head -n 1)
  [ -n "$window" ] || fail "no window titled '$name - Orvane' appeared"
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
  [ -s "$work/opened" ] || fail "the opener was not called for $link"
  [ "$(cat "$work/opened")" = "$expected" ] || fail "the opener got: $(cat "$work/opened")"
  echo "link smoke: the opener got exactly $expected"
  quit_and_wait
}

url="http://example.com/a-link-long-enough-to-cover-the-left-of-the-window/$RANDOM"
click_link link.txt "$url" "$url"

printf 'notes\r\n' > "$work/notes-kept-under-a-long-enough-name.txt"
ln -s "notes-kept-under-a-long-enough-name.txt" "$work/shortcut-to-the-notes.txt"
click_link file-link.txt "file://localhost$work/shortcut-to-the-notes.txt" \
  "file://$work/notes-kept-under-a-long-enough-name.txt"
