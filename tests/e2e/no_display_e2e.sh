#!/bin/bash
# Started where there is no display to show a window on (neither DISPLAY nor WAYLAND_DISPLAY
# set, as over ssh or on a console, and no SDL_VIDEODRIVER asked for): the program says so on
# its standard error, names the two variables, writes it to its log and ends at once with exit
# code 255, before any device exists, rather than running its frame loop unseen. The sound
# system is left as a player's machine has it: whatever it complains of, the message is the
# program's last word on standard error.
source "$(dirname "$0")/e2e_common.sh"
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_AUDIODRIVER
expected="quilvarine: found no display to open the game's window on (DISPLAY is not set,\
 WAYLAND_DISPLAY is not set); start it from an X11 or Wayland desktop session"

start=$(date +%s)
timeout 20 "$program" > "$work/out" 2> "$work/err"
code=$?
took=$(($(date +%s) - start))
[ "$code" -ne 124 ] || fail "still running after 20 s; standard error: $(tail -3 "$work/err")"
[ "$code" -eq 255 ] || fail "exit $code, not 255; standard error: $(tail -3 "$work/err")"
[ "$took" -le 10 ] || fail "the program took $took s to give up"
[ "$(tail -1 "$work/err")" = "$expected" ] ||
    fail "standard error does not end with the message: $(tail -3 "$work/err")"
expect_in_order "WinMain--> found no display to open the game's window on (DISPLAY is not set,"
made=$(grep -m1 -e "application object constructed" -e "Initialize3DEnvironment" "$log")
[ -z "$made" ] || fail "the application went on: $made"
echo "no display e2e: the message and exit code 255 after $took s"
