#!/bin/sh
# Runs walk.py on buses and a display of its own (on-bus.sh). Exit 77 skips the
# test when a tool it needs is missing.
# Usage: run-walk.sh PROGRAM CLI PROGRAM_DIR
here=$(dirname "$0")
python=/usr/bin/python3
if ! command -v xdotool >/dev/null 2>&1; then
  echo "SKIP: xdotool is missing (scripts/deps test installs it)"
  exit 77
fi
if [ ! -x "$python" ] || ! "$python" -c 'import pyatspi' 2>/dev/null; then
  echo "SKIP: python3-pyatspi is missing (scripts/deps test installs it)"
  exit 77
fi
exec "$here/on-bus.sh" "$python" "$here/walk.py" "$@"
