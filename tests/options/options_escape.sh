#!/usr/bin/env bash
# Usage: options_escape.sh ORVANE; runs inside an X server (tests/x_server.sh) with
# private HOME and XDG folders (run_test.sh). Starts the real program, opens
# the Options window with F8, closes it with Escape and checks that the
# settings store (the registry hive, and settings.ini if the program folder
# has one) is byte for byte what it was before F8.
set -u
. "$(dirname "$0")/../smoke/quit.sh"
program=$1
hive="${XDG_CONFIG_HOME:?}/orvane/registry.reg"
ini="$(dirname "$(readlink -f "$program")")/settings.ini"
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-options.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$program" &
pid=$!
fail() { echo "options smoke: $*"; kill "$pid" 2>/dev/null; exit 1; }

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Orvane$' | head -n 1)
[ -n "$window" ] || fail "no window titled 'Orvane' appeared"
xdotool windowfocus --sync "$window" || fail "could not focus the window"
[ -f "$hive" ] || fail "the program wrote no hive at start ($hive)"

# The store as it stands once start-up is over.
cp "$hive" "$work/hive.before"
if [ -e "$ini" ]; then cp "$ini" "$work/ini.before"; fi

# Sent without --window: a synthetic event would leave Qt's key state wrong.
xdotool key F8
options=$(timeout 10 xdotool search --sync --onlyvisible --name '^Options$' | head -n 1)
[ -n "$options" ] || fail "F8 showed no window titled 'Options'"
xdotool windowfocus --sync "$options" || fail "could not focus the Options window"
xdotool key Escape
for _ in $(seq 1 50); do
  xdotool search --onlyvisible --name '^Options$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Options$' >/dev/null 2>&1 && fail "Escape left the Options window open"
kill -0 "$pid" 2>/dev/null || fail "the program ended instead of only closing the Options window"

cmp -s "$hive" "$work/hive.before" || {
  diff <(iconv -f utf-8 "$work/hive.before" 2>/dev/null) <(iconv -f utf-8 "$hive" 2>/dev/null) | head -20
  fail "opening and escaping the Options window changed the registry hive"
}
if [ -e "$work/ini.before" ]; then
  cmp -s "$ini" "$work/ini.before" || fail "opening and escaping the Options window changed settings.ini"
else
  [ -e "$ini" ] && fail "opening and escaping the Options window created settings.ini"
fi

xdotool windowfocus --sync "$window" || fail "could not focus the window again"
quit_and_wait
echo "options smoke: F8 opened 'Options', Escape closed it, the store is unchanged"
