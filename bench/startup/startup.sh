#!/usr/bin/env bash
# Start-up of qx741 against a bare Qt 6 program (bench_startup_floor: the same menus,
# toolbar, four tabs, a 128x17 table, status bar and window size), each timed as a
# whole process from exec to its first painted frame under a virtual X server
# (Xvfb), in alternating runs after a warm-up; prints both medians and their ratio.
#   bench/startup/startup.sh [BIN_DIR [RUNS]]     (default build/bin, 30 runs)
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
runs=${2:-30}
goal=1.15
for f in qx741 bench_startup_floor setting.ini; do
  [ -e "$bin/$f" ] || { echo "startup.sh: $bin/$f is missing (build with -DBUILD_TESTING=ON)" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "startup.sh: Xvfb is missing (Debian package xvfb)" >&2; exit 1; }

work=$(mktemp -d /tmp/qx741-startup.XXXXXX)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# One server for all runs; it writes its display number when it is ready.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
if ! read -r -t 20 number <"$work/display"; then
  echo "startup.sh: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

# The program on a folder of its own (a portable copy), both without any user settings.
mkdir -p "$work/program" "$work/runtime" "$work/config"
chmod 700 "$work/runtime"
cp "$bin/setting.ini" "$work/program/"
cp "$bin"/*.lang "$bin"/*.html "$work/program/" 2>/dev/null || true
export DISPLAY=":$number" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" \
  XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/config" QX741_FIRST_FRAME=1

program=("$bin/qx741" --folder "$work/program")
floor=("$bin/bench_startup_floor")

# Microseconds from exec to the first frame of one run (the process ends there).
run() {
  local start end out
  start=${EPOCHREALTIME/./}
  # A program that never paints (a message box waiting for an answer) is ended.
  out=$(timeout 60 "$@" 2>>"$work/stderr") || { echo "startup.sh: $1 failed; its messages:" >&2; cat "$work/stderr" >&2; exit 1; }
  end=${EPOCHREALTIME/./}
  [ "$out" = "first frame" ] || { echo "startup.sh: $1 ended without a frame: $out" >&2; exit 1; }
  echo $((end - start))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
range() { sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.1f-%.1f", lo / 1000, hi / 1000 }'; }

for _ in 1 2 3; do run "${floor[@]}" >/dev/null; run "${program[@]}" >/dev/null; done
: >"$work/floor"
: >"$work/program.times"
# Which goes first alternates too, so that neither always follows the other.
for ((i = 0; i < runs; ++i)); do
  if ((i % 2 == 0)); then
    run "${floor[@]}" >>"$work/floor"
    run "${program[@]}" >>"$work/program.times"
  else
    run "${program[@]}" >>"$work/program.times"
    run "${floor[@]}" >>"$work/floor"
  fi
done

p=$(median <"$work/program.times")
f=$(median <"$work/floor")
echo "Start-up from exec to the first painted frame, under Xvfb (X11), $runs alternating runs each after 3 warm-ups"
printf "  qx741                        median %6.1f ms  (range %s ms)\n" "$(awk -v v="$p" 'BEGIN { print v / 1000 }')" "$(range <"$work/program.times")"
printf "  bare Qt 6 program (floor)    median %6.1f ms  (range %s ms)\n" "$(awk -v v="$f" 'BEGIN { print v / 1000 }')" "$(range <"$work/floor")"
printf "  ratio of the medians         %.3f  (goal at most %s)\n" "$(awk -v p="$p" -v f="$f" 'BEGIN { print p / f }')" "$goal"
# Pair by pair as well: a drift of the machine's speed during the runs cancels out.
pairs=$(paste "$work/program.times" "$work/floor" | awk '{ print $1 / $2 }' | median)
printf "  median of the %d pair ratios  %.3f\n" "$runs" "$pairs"
