#!/bin/bash
# Started where there is no display to show a window on (neither DISPLAY nor WAYLAND_DISPLAY
# set, as over ssh or on a console): the program says so on its standard error, names the
# variables, writes it to its log and ends at once with exit code 255, before any device
# exists, rather than running its frame loop unseen. So it does when SDL_VIDEODRIVER asks for a
# driver that has no display there (x11, wayland: some desktops export it for every program),
# and when the driver asked for comes up but cannot carry the game's window (dummy): then the
# message names the driver and SDL's reason. The sound system is left as a player's machine
# has it: whatever it complains of, the message is the program's last word on standard error.
source "$(dirname "$0")/e2e_common.sh"
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_AUDIODRIVER

# attempt NAME EXPECTED_LINE [VAR=VALUE...]: runs the program in a fresh log folder and checks
# the exit code, its time, and that standard error ends with the line, a pattern (a trailing
# ?* stands for the reason SDL words for itself).
attempt() {
    local name=$1 expected=$2
    shift 2
    rm -f "$folder"/QuilvarineLog*.txt
    local start code took last
    start=$(date +%s)
    env "$@" timeout 20 "$program" > "$work/out" 2> "$work/err"
    code=$?
    took=$(($(date +%s) - start))
    last=$(tail -1 "$work/err")
    [ "$code" -ne 124 ] || fail "$name: still running after 20 s; standard error: $last"
    [ "$code" -eq 255 ] || fail "$name: exit $code, not 255; standard error: $last"
    [ "$took" -le 10 ] || fail "$name: the program took $took s to give up"
    # shellcheck disable=SC2053 # the expected line is a pattern
    [[ "$last" == $expected ]] ||
        fail "$name: standard error does not end with the message: $(tail -3 "$work/err")"
    expect_in_order "WinMain--> ${last#quilvarine: }"
    echo "$name: exit 255 after $took s: $last"
}

# attempt_before_app NAME ...: as attempt, and the program stopped before it made anything.
attempt_before_app() {
    attempt "$@"
    local made
    made=$(grep -m1 -e "application object constructed" -e "Initialize3DEnvironment" "$log")
    [ -z "$made" ] || fail "$1: the application went on: $made"
}

attempt_before_app "no driver asked for" "quilvarine: found no display to open the game's\
 window on (DISPLAY is not set, WAYLAND_DISPLAY is not set); start it from an X11 or Wayland\
 desktop session"
for driver in x11 wayland; do
    attempt_before_app "SDL_VIDEODRIVER=$driver" "quilvarine: could not open the game's window\
 (SDL_VIDEODRIVER=$driver, DISPLAY is not set, WAYLAND_DISPLAY is not set): ?*" \
        SDL_VIDEODRIVER=$driver
done
# The dummy driver comes up but has no OpenGL: the window itself cannot be made.
attempt "SDL_VIDEODRIVER=dummy" "quilvarine: could not open the game's window\
 (SDL_VIDEODRIVER=dummy, DISPLAY is not set, WAYLAND_DISPLAY is not set): ?*" \
    SDL_VIDEODRIVER=dummy
expect_in_order "WinMain--> application object constructed" "Window::create" \
    "main--> the application could not be created"
grep -q "Initialize3DEnvironment" "$log" && fail "dummy: a device was made"
echo "no display e2e: every start without a window said why and ended with 255"
