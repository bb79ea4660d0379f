#!/usr/bin/env bash
# Usage: language_menu.sh ORVANE; runs inside an X server and a D-Bus session
# (tests/x_server.sh ... dbus-run-session). Starts the real program with the locale
# de_DE and the German language file beside it, and reads its menu bar from
# the accessibility tree: the menus read German, and the Help menu, opened
# with Alt+H, shows the localization item. Then the same with the C locale:
# English menus and no localization item.
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
pid=
fail() {
  echo "language: $*"
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  exit 1
}

[ -f "$program.DEU" ] || fail "$program.DEU was not built"

. "$here/atspi_bus.sh"
start_accessibility_bus || fail "the accessibility bus did not start"

# check LANG MENUS HELP_ITEM SHOWN: MENUS are the menu bar's entries separated
# by "|"; after Alt+H the Help menu's HELP_ITEM must be shown (1) or not (0).
check() {
  local lang=$1 menus=$2 help_item=$3 shown=$4 tree window got
  env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="$lang" "$program" &
  pid=$!

  tree=$("$here/menu_bar.py" "$pid" 30) || fail "LANG=$lang: no menu bar in the accessibility tree"
  got=$(printf '%s\n' "$tree" | sed -n 's/^menu\t//p' | paste -sd '|')
  [ "$got" = "$menus" ] || fail "LANG=$lang: the menu bar reads '$got', not '$menus'"
  echo "language: LANG=$lang, the menu bar reads: $got"

  window=$(timeout 30 xdotool search --sync --all --onlyvisible --pid "$pid" --name '^Orvane$' | head -n 1)
  [ -n "$window" ] || fail "LANG=$lang: no main window"
  xdotool windowfocus --sync "$window" || fail "LANG=$lang: could not focus the window"
  xdotool key --window "$window" alt+h
  # The menu is open once its items are visible.
  for _ in $(seq 1 50); do
    tree=$("$here/menu_bar.py" "$pid" 10) || fail "LANG=$lang: the menu bar went away"
    printf '%s\n' "$tree" | grep -q "^item	.*	1$" && break
    sleep 0.1
  done
  printf '%s\n' "$tree" | grep -qx "item	$help_item	$shown" \
    || fail "LANG=$lang: '$help_item' is not in the state $shown:
$tree"
  echo "language: LANG=$lang, '$help_item' shown: $shown"

  kill "$pid"
  wait "$pid" 2>/dev/null
  pid=
}

check de_DE.UTF-8 "Datei|Bearbeiten|Einstellungen|Ansicht|Hilfe" "Informationen zur Lokalisierung" 1
check C "File|Edit|Settings|View|Help" "Localization information" 0
echo "language: German menus from the language file, English without it"
