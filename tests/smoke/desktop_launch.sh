#!/usr/bin/env bash
# Usage: desktop_launch.sh ORVANE; runs inside an X server (tests/x_server.sh)
# with private HOME and XDG folders (tests/run_test.sh). The desktop's own
# tools start the program through the entry its first start wrote:
#  - the window carries the program's icon;
#  - `gio launch` of the entry with two files starts two processes, one
#    window each, titled by its file (one document per process, %f);
#  - generic xdg-open (no desktop detected) opens a file once Orvane is the
#    default for text/x-nfo;
#  - the same for copies of the program in a folder with non-ASCII letters
#    and in one whose name has blanks, quotes, "%", "$", a backslash too:
#    GIO lists the entry, `gio launch` and xdg-open start that copy.
set -u
program=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-launch.XXXXXX")
# Only what still runs as our job is stopped: a process already waited for
# has given its number back, and the system may have handed it to another
# process since (another test's X server, say).
cleanup() {
  local running
  running=$(jobs -p)
  [ -n "$running" ] && kill $running 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "desktop launch: $*"
  exit 1
}
for tool in gio xdg-open xdg-mime update-desktop-database xdotool xprop; do
  command -v "$tool" >/dev/null || fail "$tool is missing: scripts/setup installs it"
done
# No desktop to detect: xdg-open takes its generic way, which reads the
# entry's Exec line itself.
unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID \
  MATE_DESKTOP_SESSION_ID BROWSER
export XDG_DATA_DIRS=/usr/share XDG_CONFIG_DIRS=/etc/xdg

exact() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[].[^$*+?(){}|\\]/\\&/g')"; }

# Waits for the one window titled $1 and prints its id.
# Polled, a fresh connection each time: one xdotool that failed to reach the
# server (seen once in a while) is simply tried again.
window_titled() {
  local found=
  for _ in $(seq 1 300); do
    found=$(xdotool search --onlyvisible --name "$(exact "$1")" 2>/dev/null | head -n 1)
    [ -n "$found" ] && break
    sleep 0.1
  done
  [ -n "$found" ] || fail "no window titled '$1' appeared"
  echo "$found"
}

# Closes the window $1 with Ctrl+Q and waits until its process $2 is gone.
close_window() {
  xdotool windowfocus --sync "$1" || fail "could not focus window $1"
  xdotool key ctrl+q
  for _ in $(seq 1 100); do
    kill -0 "$2" 2>/dev/null || return 0
    sleep 0.1
  done
  fail "process $2 did not exit after Ctrl+Q"
}

# The first start of a program (its own fresh settings) writes the entry.
first_start() {
  "$1" &
  local pid=$! window
  window=$(window_titled Orvane) || exit 1
  close_window "$window" "$pid"
  wait "$pid" || fail "the first start of $1 ended with status $?"
  [ -f "$XDG_DATA_HOME/applications/orvane.desktop" ] || fail "the first start wrote no desktop entry"
}

# The program behind a window.
window_program() {
  readlink "/proc/$(xdotool getwindowpid "$1")/exe"
}

printf 'first\r\n' >"$work/first.nfo"
printf 'second\r\n' >"$work/second.nfo"

# ---- the program's window ----
"$program" &
pid=$!
window=$(window_titled Orvane) || exit 1
# The icon follows the window's first paint; Qt hands the window manager the
# sizes up to 128 pixels.
missing=
for _ in $(seq 1 100); do
  sizes=$(xprop -id "$window" -notype _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
  missing=
  for size in 16 32 48 64 128; do
    case "$sizes" in
      *"Icon ($size x $size)"*) ;;
      *) missing="$missing $size" ;;
    esac
  done
  [ -z "$missing" ] && break
  sleep 0.1
done
[ -z "$missing" ] || fail "the window does not carry the program's icon at$missing pixels: $sizes"
close_window "$window" "$pid"
wait "$pid"
entry=$XDG_DATA_HOME/applications/orvane.desktop
[ -f "$entry" ] || fail "the first start wrote no desktop entry"
echo "desktop launch: the window carries the icon ($sizes), the entry reads: $(grep '^Exec=' "$entry")"

# ---- gio launch with two files ----
gio launch "$entry" "$work/first.nfo" "$work/second.nfo" || fail "gio launch failed"
first=$(window_titled "first.nfo - Orvane") || exit 1
second=$(window_titled "second.nfo - Orvane") || exit 1
first_pid=$(xdotool getwindowpid "$first")
second_pid=$(xdotool getwindowpid "$second")
[ "$first_pid" != "$second_pid" ] || fail "both files went to one process"
close_window "$first" "$first_pid"
close_window "$second" "$second_pid"
echo "desktop launch: gio launch started two processes, one window each"

# ---- generic xdg-open ----
xdg-mime default orvane.desktop text/x-nfo || fail "xdg-mime default failed"
[ "$(xdg-mime query filetype "$work/first.nfo")" = text/x-nfo ] \
  || fail "the desktop does not see first.nfo as text/x-nfo: $(xdg-mime query filetype "$work/first.nfo")"
# Generic xdg-open waits for the program it started.
xdg-open "$work/first.nfo" &
opener=$!
window=$(window_titled "first.nfo - Orvane") || exit 1
[ "$(window_program "$window")" = "$(readlink -f "$program")" ] || fail "xdg-open started $(window_program "$window")"
close_window "$window" "$(xdotool getwindowpid "$window")"
wait "$opener" || fail "xdg-open ended with status $?"
echo "desktop launch: generic xdg-open opened first.nfo"

# ---- program folders with odd names ----
# A copy of the program in FOLDER, started for the first time with settings
# of its own in $work/HOME, is what GIO and generic xdg-open start.
through_copy() {
  local folder=$1 home=$work/$2 window opener
  mkdir -p "$folder" || fail "cannot make the folder $folder"
  cp "$program" "$folder/orvane"
  cp "$(dirname "$program")/orvane.png" "$folder/" 2>/dev/null
  export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
  entry=$XDG_DATA_HOME/applications/orvane.desktop
  first_start "$folder/orvane"
  gio mime text/x-nfo | grep -q 'orvane\.desktop' \
    || fail "GIO does not list the entry for $folder: $(gio mime text/x-nfo 2>&1); $(grep '^Exec=' "$entry")"
  gio launch "$entry" "$work/second.nfo" || fail "gio launch of the entry for $folder failed"
  window=$(window_titled "second.nfo - Orvane") || exit 1
  [ "$(window_program "$window")" = "$folder/orvane" ] || fail "gio launch started $(window_program "$window")"
  close_window "$window" "$(xdotool getwindowpid "$window")"
  xdg-mime default orvane.desktop text/x-nfo || fail "xdg-mime default failed"
  xdg-open "$work/first.nfo" &
  opener=$!
  window=$(window_titled "first.nfo - Orvane") || exit 1
  [ "$(window_program "$window")" = "$folder/orvane" ] || fail "xdg-open started $(window_program "$window")"
  close_window "$window" "$(xdotool getwindowpid "$window")"
  wait "$opener" || fail "xdg-open for $folder ended with status $?"
  echo "desktop launch: the copy in '$folder' starts through gio launch and generic xdg-open ($(grep '^Exec=' "$entry"))"
}
# Started as it is ...
through_copy "$work/Programmé-ü" home-plain
# ... and through the link of ours that a launcher takes.
through_copy "$work/odd \"dir\" 100% \$x \\back ü" home-odd
