#!/bin/bash
# Starts the program as a new user would, with folders, a FIFO, planted links and a stale
# temporary where its files should be: it must run to the end, log each refusal, and leave
# every one of those things (and the targets of the links) as it found them.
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
echo "hostile home: all checks passed"
