#!/bin/bash
# Starts the program as a new user would, with folders, a FIFO, planted links and a stale
# temporary where its files should be: it must run to the end, log each refusal, and leave
# every one of those things (and the targets of the links) as it found them. A relative home is
# refused, and a home the user cannot write ends the start with the reason.
set -u
program=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
folder=$home/quilvarine
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$folder/settings/x" "$folder/quilhigscores.dat/x"
mkfifo "$folder/quilnews.dat"
echo precious > "$home/precious"
ln -s "$home/precious" "$folder/wfTrace.xml"
ln -s "$home/precious" "$folder/QuilvarineLog1.txt"
echo partial > "$folder/settings.qvtmp-AbCdEf"
touch -d '-2 minutes' "$folder/settings.qvtmp-AbCdEf"
echo fresh > "$folder/quilnews.dat.qvtmp-GhIjKl"

QUILVARINE_HOME=$home timeout 300 "$program" --match --seed 7 --variant golf --players 2 \
    > "$home/out" 2>&1 || fail "exit $? $(cat "$home/out")"
log=$folder/QuilvarineLog1.txt
grep -q "WFConfig::load--> cannot read the settings" "$log" || fail "no settings line"
grep -q "NewsManager::load--> cannot read the news file" "$log" || fail "no news line"
grep -q "HighScoreFile::open--> cannot read" "$log" || fail "no high-score line"
grep -q "removed 1 stale temporary files" "$log" || fail "no clean-up line"
[ "$(cat "$home/precious")" = precious ] || fail "a link was written through"
[ -d "$folder/settings/x" ] && [ -d "$folder/quilhigscores.dat/x" ] || fail "a folder went"
[ -p "$folder/quilnews.dat" ] || fail "the FIFO went"
[ ! -e "$folder/settings.qvtmp-AbCdEf" ] || fail "the stale temporary stayed"
[ -e "$folder/quilnews.dat.qvtmp-GhIjKl" ] || fail "a fresh temporary was removed"
[ -f "$folder/wfTrace.xml" ] && [ ! -L "$folder/wfTrace.xml" ] || fail "no dump of our own"

if QUILVARINE_HOME=relative/home "$program" > "$home/out" 2>&1; then
    fail "a relative QUILVARINE_HOME was accepted"
fi
grep -q "QUILVARINE_HOME must be an absolute path" "$home/out" || fail "no message"

# A home this user cannot write, made by root and run as nobody (a folder to make in it, and
# the game's folder already there): exit -1 at once, the log's line on standard output, the
# reason and the folder on standard error and in the box (which headless runs write there).
nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
if [ "$(id -u)" != 0 ] || ! command -v setpriv > /dev/null; then
    echo "hostile home: skipped the home nobody can write (it needs root and setpriv)"
elif ! nobody test -x "$program"; then
    echo "hostile home: skipped the home nobody can write (nobody cannot run $program)"
else
    locked=$(mktemp -d)
    trap 'rm -rf "$home" "$locked"' EXIT
    mkdir -p "$locked/made/quilvarine"
    chmod 755 "$locked" "$locked/made" "$locked/made/quilvarine"
    for case_home in "$locked" "$locked/made"; do
        nobody env -u DISPLAY -u WAYLAND_DISPLAY QUILVARINE_HEADLESS=1 \
            QUILVARINE_HOME="$case_home" timeout 60 "$program" > "$home/out" 2> "$home/err"
        code=$?
        folder=$case_home/quilvarine
        reason="could not write the log file in the folder [$folder]: Permission denied"
        [ "$code" = 255 ] || fail "$case_home: exit $code $(cat "$home/out" "$home/err")"
        [ "$(cat "$home/out")" = "could not open log file [$folder/QuilvarineLog1.txt]" ] ||
            fail "$case_home: standard output [$(cat "$home/out")]"
        grep -qxF "quilvarine: $reason" "$home/err" || fail "$case_home: [$(cat "$home/err")]"
        grep -qxF "Message box [Quilvarine] $reason" "$home/err" || fail "$case_home: no box"
        [ ! -e "$folder" ] || [ -z "$(ls -A "$folder")" ] ||
            fail "$case_home: something was written"
    done
fi
echo "hostile home: all checks passed"
