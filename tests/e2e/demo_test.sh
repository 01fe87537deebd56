#!/usr/bin/env bash
# scripts/demo, as scripts/run --demo uses it: a read, a write with verify and a
# read of several radios through the mapped ports work; the virtual radios and the
# demo folder are gone afterwards, whether the program ends well, fails or the
# script is stopped; the user's own settings, recent files and backups stay as they
# were; the real program starts in the demo folder.
# usage: demo_test.sh DEMO_SCRIPT BIN_DIR DEMO_MEMORY
set -euo pipefail
demo=$1
bin=$2
memory=$3
cli=$bin/qx741-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work/tmp HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -p "$TMPDIR" "$HOME/.config/qx741" "$XDG_CONFIG_HOME/qx741" "$XDG_DATA_HOME/qx741/backups"
for f in "$HOME/.config/qx741/setting.ini" "$XDG_CONFIG_HOME/qx741/setting.ini"; do
  printf '[setup]\ncom=9\nlanguage=chinese\n[ports]\n9=/dev/ttyUSB8\n' >"$f"
done
echo "/home/user/radio.pgm" >"$XDG_CONFIG_HOME/qx741/recent.ini"
user_files() { (cd "$work" && find home config data -type f -print0 | sort -z | xargs -0 -r sha256sum && find home config data | sort); }
user_before=$(user_files)

# The program stand-in: notes its folder and the virtual radios (the children of
# the demo script, its parent), then runs qx741-cli there; "wait" stays running
# until it is ended, "keep" saves a file of its own in the folder.
standin=$work/standin
cat >"$standin" <<EOF
#!/usr/bin/env bash
set -eu
[ "\$1" = --folder ] || { echo "standin: no --folder" >&2; exit 99; }
echo "\$2" >"$work/folder"
for d in /proc/[0-9]*; do
  [ "\$(cat "\$d/comm" 2>/dev/null)" = radiosim ] || continue
  stat=\$(cat "\$d/stat" 2>/dev/null) || continue
  [ "\$(echo "\$stat" | awk '{print \$4}')" = "\$PPID" ] && echo "\${d#/proc/}"
done >"$work/radios"
echo "\$\$" >"$work/program"
case \${3:-} in
  wait) exec sleep 60 ;;
  keep) echo mine >"\$2/mine.pgm"; exit 0 ;;
esac
exec "$cli" "\$@"
EOF
chmod +x "$standin"

fail=0
say() { echo "FAIL: $*" >&2; fail=1; }

# After every run: the radios it started are gone, and so is its folder.
check_ended() {  # what, expected radio count
  local count
  count=$(wc -l <"$work/radios")
  [ "$count" -eq "$2" ] || say "$1: $count virtual radios seen by the program, expected $2"
  local pid
  while read -r pid; do
    if kill -0 "$pid" 2>/dev/null; then
      say "$1: virtual radio $pid still runs"
      kill "$pid" 2>/dev/null || true
    fi
  done <"$work/radios"
  if [ -e "$(cat "$work/folder")" ]; then say "$1: demo folder $(cat "$work/folder") left behind"; fi
}

run_demo() {  # what, expected status, demo arguments...
  local what=$1 expected=$2 status=0
  shift 2
  "$demo" "$@" >"$work/out" 2>"$work/err" || status=$?
  if [ "$status" -ne "$expected" ]; then
    say "$what: exit status $status, expected $expected"
    cat "$work/out" "$work/err" >&2
  fi
}

# A read through port 1: the demo memory arrives.
run_demo read 0 --bin "$bin" "$standin" read "$work/read.pgm"
"$cli" --folder "$bin" diff "$memory" "$work/read.pgm" >/dev/null || say "read: not the demo memory"
check_ended read 3

# Every radio at once: a write with verify, then a read of each.
run_demo write 0 --bin "$bin" "$standin" write "$memory" --ports 1-3 --verify
grep -c "written and verified" "$work/out" | grep -qx 3 || say "write: not verified on three ports: $(cat "$work/out")"
check_ended write 3
mkdir "$work/radios-read"
run_demo several 0 --radios 2 --bin "$bin" "$standin" read --ports 1-2 "$work/radios-read"
for n in 1 2; do
  "$cli" --folder "$bin" diff "$memory" "$work/radios-read/COM$n.pgm" >/dev/null ||
    say "several: COM$n is not the demo memory"
done
check_ended several 2

# The program's failure is the script's (port 7 maps to no radio).
run_demo failure 1 --bin "$bin" "$standin" --port 7 read "$work/none.pgm"
check_ended failure 3

# Stopped while the program runs: the program and the radios end with it.
"$demo" --bin "$bin" "$standin" wait 2>/dev/null &
demo_pid=$!
: >"$work/program"
for _ in $(seq 1 200); do [ -s "$work/program" ] && break; sleep 0.05; done
sleep 0.2
kill -TERM "$demo_pid"
status=0
wait "$demo_pid" || status=$?
[ "$status" -eq 143 ] || say "stopped: exit status $status, expected 143"
check_ended stopped 3
if kill -0 "$(cat "$work/program")" 2>/dev/null; then say "stopped: the program still runs"; fi

# A file the user saved in the demo folder keeps the folder, and only it stays.
: >"$work/radios"
run_demo keep 0 --radios 1 --bin "$bin" "$standin" keep
kept=$(cat "$work/folder")
left=$(cd "$kept" 2>/dev/null && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./mine.pgm " ] || say "keep: the demo folder holds '$left', expected only ./mine.pgm"
rm -rf "$kept"

# The real program starts in the demo folder and shows its window.
QT_QPA_PLATFORM=offscreen run_demo program 0 --radios 1 "$bin/qx741" --screenshot "$work/shot.png"
[ -s "$work/shot.png" ] || say "program: no window shown"

# Bad usage is refused before anything starts.
run_demo usage 64 --radios 0 "$standin"
run_demo usage 64 "$standin" --folder "$HOME/.config/qx741" read "$work/x.pgm"

[ "$(user_files)" = "$user_before" ] || say "the user's settings, recent files or backups changed"
leftover=$(find "$TMPDIR" -mindepth 1 -maxdepth 1 -name 'qx741-demo.*' | tr '\n' ' ')
[ -z "$leftover" ] || say "left in the temporary folder: $leftover"
exit $fail
