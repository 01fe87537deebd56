#!/bin/sh
# Runs walk.py on a bus and display of its own: a session bus (which starts the
# accessibility bus on demand) and an Xvfb server. Exit 77 skips the test when
# either cannot be had.
# Usage: run-walk.sh PROGRAM CLI PROGRAM_DIR
here=$(dirname "$0")
python=/usr/bin/python3
for tool in dbus-run-session xvfb-run xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is missing (scripts/deps test installs it)"
    exit 77
  fi
done
if [ ! -x "$python" ] || ! "$python" -c 'import pyatspi' 2>/dev/null; then
  echo "SKIP: python3-pyatspi is missing (scripts/deps test installs it)"
  exit 77
fi
if [ ! -f /usr/share/dbus-1/services/org.a11y.Bus.service ]; then
  echo "SKIP: the accessibility bus (at-spi2-core) is not installed"
  exit 77
fi
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24" "$python" "$here/walk.py" "$@"
