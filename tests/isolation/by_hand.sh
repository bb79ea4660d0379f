#!/usr/bin/env bash
# Usage: by_hand.sh TEST_EXECUTABLE...
# Runs each test executable as a developer would by hand: HOME and the XDG
# folders are those of a "user" who has a settings hive and other files, and
# nothing else isolates the run. Afterwards every file of that user must be
# as it was, and the temporary folder must be empty again.
set -u
scratch=$(mktemp -d "${TMPDIR:-/tmp}/orvane-by-hand.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "by_hand: $*"; exit 1; }

user="$scratch/user"
mkdir -p "$user/.config/orvane" "$user/.local/share/applications" "$scratch/tmp"
hive="$user/.config/orvane/registry.reg"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvane]\r\n"currentVersion"="1.63"\r\n"wordWrap"="1"\r\n' >"$hive"
cp "$hive" "$scratch/hive.orig"
printf 'keep me\n' >"$user/.config/mimeapps.list"

listing() { (cd "$user" && find . -printf '%p %y %s %m %T@\n' | sort); }
listing >"$scratch/before"

for program in "$@"; do
  echo "by_hand: running $(basename "$program")"
  env -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME -u XDG_RUNTIME_DIR -u TEMP \
    HOME="$user" XDG_CONFIG_HOME="$user/.config" TMPDIR="$scratch/tmp" QT_QPA_PLATFORM=offscreen \
    "$program" >"$scratch/log" 2>&1
  status=$?
  cmp -s "$hive" "$scratch/hive.orig" || fail "$(basename "$program") changed or removed the user's hive"
  listing >"$scratch/after"
  if ! diff -u "$scratch/before" "$scratch/after"; then
    fail "$(basename "$program") changed files in the user's home"
  fi
  [ -z "$(ls -A "$scratch/tmp")" ] || fail "$(basename "$program") left files in the temporary folder: $(ls -A "$scratch/tmp")"
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$scratch/log"
    fail "$(basename "$program") failed with status $status"
  fi
done
echo "by_hand: the user's hive and home are untouched"
