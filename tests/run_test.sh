#!/usr/bin/env bash
# Runs one test command with its own HOME, XDG and temporary folders, so no test
# reads or writes the user's settings and tests never see each other's files.
# The test executables also do this themselves; the smoke tests run the real
# program, which does not.
set -eu
scratch=$(mktemp -d "${TMPDIR:-/tmp}/orvane-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -m 0700 "$scratch/home" "$scratch/config" "$scratch/data" "$scratch/cache" \
  "$scratch/state" "$scratch/runtime" "$scratch/tmp"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
  XDG_CACHE_HOME="$scratch/cache" XDG_STATE_HOME="$scratch/state" XDG_RUNTIME_DIR="$scratch/runtime"
export TEMP="$scratch/tmp" TMPDIR="$scratch/tmp" ORVANE_TEST_SCRATCH="$scratch"
"$@"
