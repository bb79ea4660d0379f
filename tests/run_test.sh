#!/usr/bin/env bash
# Runs one test binary with its own HOME, config and runtime folders, so no test
# reads or writes the user's settings and tests never see each other's files.
set -eu
scratch=$(mktemp -d "${TMPDIR:-/tmp}/orvane-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -m 0700 "$scratch/home" "$scratch/config" "$scratch/runtime" "$scratch/tmp"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime"
export TEMP="$scratch/tmp" ORVANE_TEST_SCRATCH="$scratch"
"$@"
