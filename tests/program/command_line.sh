#!/bin/bash
# The program's command line as a shell sees it: help on standard output with exit code 0,
# and a refused line naming its argument on standard error with exit code 2, before the
# program touches any file.
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export QUILVARINE_HOME=$work/home

# Each case: the expected exit code, the text expected (on standard output for 0, standard
# error otherwise), then the arguments.
check() {
    local code=$1 text=$2
    shift 2
    "$program" "$@" > "$work/out" 2> "$work/err"
    local got=$?
    [ "$got" = "$code" ] || fail "$* exited $got, not $code: $(cat "$work/out" "$work/err")"
    local shown=$work/err quiet=$work/out
    if [ "$code" = 0 ]; then shown=$work/out quiet=$work/err; fi
    grep -qF -- "$text" "$shown" || fail "$* did not print [$text]: $(cat "$shown")"
    [ ! -s "$quiet" ] || fail "$* also printed: $(cat "$quiet")"
}
check 0 "  --players N " --help
check 0 "usage: quilvarine" -h
check 2 'unknown option "--bogus"' --bogus
check 2 '--seed "abc"' --seed abc
check 2 '--players "2x"' --match --players 2x
check 2 '--players "5"' --table --players 5
[ ! -e "$work/home" ] || fail "a refused or help line made the home folder"
echo "command line: all checks passed"
