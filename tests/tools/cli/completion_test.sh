#!/usr/bin/env bash
# qx741-cli's bash completion: it offers the verbs the tool has (read from its own
# --help, so the two cannot drift apart) and the shared options.
# usage: completion_test.sh COMPLETION_FILE QX741_CLI
set -euo pipefail
completion=$1
cli=$2

# The verbs the tool lists in its help: "  verb  text" lines.
verbs=$("$cli" --help | sed -n 's/^  \([a-z][a-z-]*\)\( .*\)\{0,1\}$/\1/p' | sort | tr '\n' ' ')

# bash-completion's helpers, as far as the script uses them.
_init_completion() {
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
}
_filedir() { COMPREPLY=(FILES${1:+:$1}); }
# shellcheck source=/dev/null
source "$completion"

complete_line() {  # the words typed, the last one being completed
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _qx741_cli
    [ ${#COMPREPLY[@]} -eq 0 ] && return
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

fail=0
check() {  # expected, words...
    local expected=$1
    shift
    local got
    got=$(complete_line "$@")
    if [ "$got" != "$expected" ]; then
        echo "completing '$*': expected '$expected', got '$got'" >&2
        fail=1
    fi
}

check "$verbs" qx741-cli ""
check "ports " qx741-cli po
check "--folder " qx741-cli --fo
check "--folder --help --port --trace --version " qx741-cli --
check "$verbs" qx741-cli --port 3 ""
check "FILES:-d " qx741-cli --folder ""
check "FILES:pgm " qx741-cli --folder /x read ""
check "FILES:pgm " qx741-cli show ""
check "" qx741-cli ports ""
check "--keep-skipped " qx741-cli read --k
check "--each --no-verify --ports --verify " qx741-cli write a.pgm --
check "FILES:csv " qx741-cli write a.pgm --ports 3,4 --each ""
check "FILES:-d " qx741-cli read --ports 3,4 ""
check "FILES:pgm " qx741-cli diff a.pgm ""
check "FILES " qx741-cli --trace ""
check "FILES " qx741-cli --port /dev/tty
check "1 10 11 12 13 14 15 16 " qx741-cli --port 1
check "FILES:csv " qx741-cli import ""
check "FILES:pgm " qx741-cli import list.csv ""
check "FILES:pgm " qx741-cli import list.csv --base ""
check "--base --from --merge --report --stock " qx741-cli import list.csv out.pgm --
check "FILES:pgm " qx741-cli import --stock pmr446 ""
check "noaa-weather " qx741-cli import --stock no
check "FILES:pgm " qx741-cli import --from 5 list.csv ""
check "FILES:pgm " qx741-cli export ""
check "FILES:csv " qx741-cli export a.pgm ""
check "--yaml " qx741-cli export a.pgm - --y
[ "$fail" -eq 0 ] && echo "completion: all cases passed"
exit "$fail"
