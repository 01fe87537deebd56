#!/bin/sh
# Runs a command on a session bus (which starts the accessibility bus on demand)
# and an Xvfb display of its own, with Qt's accessibility switched on. Each run
# keeps its buses' sockets in a runtime folder of its own, so runs in parallel
# never share an accessibility bus. Exit 77 skips the test when the buses
# cannot be had.
# Usage: on-bus.sh COMMAND [ARGS...]
for tool in dbus-run-session dbus-send xvfb-run; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is missing (scripts/deps test installs it)"
    exit 77
  fi
done
if [ ! -f /usr/share/dbus-1/services/org.a11y.Bus.service ]; then
  echo "SKIP: the accessibility bus (at-spi2-core) is not installed"
  exit 77
fi
runtime=$(mktemp -d "${TMPDIR:-/tmp}/qx741-a11y-run.XXXXXX") || exit 1
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 QT_QPA_PLATFORM=xcb
# Qt joins the accessibility bus only once it runs: asking for its address starts it,
# as a screen reader's start does on a desktop.
dbus-run-session -- sh -c '
  if ! dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null; then
    echo "SKIP: the accessibility bus does not start"
    exit 77
  fi
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$@"' on-bus "$@"
