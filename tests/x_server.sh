#!/usr/bin/env bash
# Usage: x_server.sh COMMAND [ARGS...]: runs the command with DISPLAY set to a
# fresh Xvfb (1280 x 1024, 24 bits). The server picks a display that is free
# itself (-displayfd): it takes the first number whose lock file and sockets
# it can create, so servers started at once by parallel tests, or by anyone
# else on the machine, never end up sharing one.
set -u
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-x.XXXXXX")
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/log" 2>&1 &
server=$!
number=
read -r -t 30 number <"$work/display"
if [ -z "$number" ]; then
  echo "x_server: Xvfb did not start:"
  cat "$work/log"
  exit 1
fi
export DISPLAY=":$number"
"$@"
