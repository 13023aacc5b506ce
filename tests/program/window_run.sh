#!/bin/bash
# Whole-program runs with a window under Xvfb, driven by scripted input: a normal start, load
# and close; a close while a slow load runs; a small screen that forces full screen; a faked
# device loss; the loading screen's states; a quit without a close; a device that cannot be
# created.
set -u
program=$1
suppressions=$2
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; [ -n "${log:-}" ] && [ -f "$log" ] && tail -30 "$log"; exit 1; }

export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy QUILVARINE_HEADLESS=1
# Mesa's shader-cache writer, still busy at exit, can crash the leak checker's tracer.
export MESA_SHADER_CACHE_DISABLE=true
export LSAN_OPTIONS=suppressions=$suppressions

# run NAME SCREEN SCRIPT [VAR=VALUE...]: runs the program in a fresh home; sets home, log, code.
run() {
    local name=$1 screen=$2 script=$3
    shift 3
    home=$work/$name
    mkdir -p "$home"
    printf '%b' "$script" > "$home/script.txt"
    env QUILVARINE_HOME="$home" QUILVARINE_SCRIPT="$home/script.txt" "$@" \
        timeout 300 xvfb-run -a -s "-screen 0 ${screen}x24" "$program" > "$home/out" 2>&1
    code=$?
    log=$home/quilvarine/QuilvarineLog1.txt
    settings=$home/quilvarine/settings
}

# Lines that must appear in the log in this order (each after the one before).
in_order() {
    local last=0 line
    for text in "$@"; do
        grep -q -F -- "$text" "$log" || fail "no log line [$text]"
        line=$(grep -n -F -- "$text" "$log" | cut -d: -f1 | awk -v l="$last" '$1 > l' | head -1)
        [ -n "$line" ] || fail "[$text] out of order"
        last=$line
    done
}

# A normal run: start, load, close by the script, exit 0, placement written.
run normal 1280x1024 'frame 20 close\n'
[ "$code" -eq 0 ] || fail "normal run exit $code: $(tail -5 "$home/out")"
in_order "WinMain--> high-score file object created" "openResourceFile" \
    "WinMain--> settings loaded" "WinMain--> news loaded" "Random seed: " \
    "WinMain--> application object constructed" "GlSystem::GlSystem" "Dumping Config Vals" \
    "about to setEvent" "WinMain--> created; running" "WM_CLOSE received" \
    "GameApp::InvalidateDeviceObjects" "the loop ended with 0"
in_order "about to setEvent" "init event notified" "GameApp::RestoreDeviceObjects" \
    "HighScoreFile::open" "load finished at" "GameApp::InvalidateDeviceObjects" \
    "initThreadProc() quit event notified"
for key in cfgWindowShowCmd cfgWindowFlags cfgWindowMinimizedX cfgWindowMinimizedY \
    cfgWindowMaximizedX cfgWindowMaximizedY cfgRestoreWindowMinY cfgRestoreWindowMinX \
    cfgRestoreWindowHeight cfgRestoreWindowWidth; do
    grep -q "$key" "$settings" || fail "placement key $key not written"
done
grep -q "Initialize3DEnvironment() back buffer 935x690" "$log" ||
    fail "the window is not at its minimum size"
[ -f "$home/quilvarine/quilhigscores.dat" ] || fail "the loading thread did not open the high scores"

# A close while the load still runs: the close waits for the load's end, then all ends in order.
run slowload 1280x1024 'frame 2 close\n' QUILVARINE_SLOW_LOAD=60000
[ "$code" -eq 0 ] || fail "close during load exit $code: $(tail -5 "$home/out")"
in_order "WM_CLOSE received" "GameApp::RestoreDeviceObjects" "load finished at" \
    "GameApp::InvalidateDeviceObjects" "the loop ended with 0"
grep -q "first frame at" "$log" || fail "no loading frame was drawn"

# A screen smaller than 1024x768: full screen with a 1024x768 back buffer.
run small 800x600 'frame 10 close\n'
[ "$code" -eq 0 ] || fail "small screen exit $code"
grep -q '^cfgIsFullscreen.*1' "$settings" || fail "full screen was not stored: $(cat "$settings")"
grep -q "Initialize3DEnvironment() back buffer 1024x768" "$log" ||
    fail "the back buffer is not 1024x768"

# A faked device loss: the device objects are dropped and restored, and drawing goes on.
run lost 1280x1024 'frame 30 close\n' QUILVARINE_FAKE_LOST=5
[ "$code" -eq 0 ] || fail "device loss exit $code"
in_order "load finished at" "GameApp::InvalidateDeviceObjects" "GameApp::RestoreDeviceObjects"
frames=$(grep -o "onRunEnd--> [0-9]* frames" "$log" | grep -o "[0-9]*")
[ "${frames:-0}" -ge 30 ] || fail "drawing did not resume after the loss ($frames frames)"

# The loading screen from its first frame to the loaded state, a screenshot at the first frame
# of each state: the bar is drawn while the load runs and gone once the screen has closed.
# pixel FILE X Y: the colour (RRGGBB) of a 24-bit bottom-up BMP's pixel.
pixel() {
    local w h row off
    w=$(od -An -t u4 -j 18 -N 4 "$1" | tr -d ' ')
    h=$(od -An -t d4 -j 22 -N 4 "$1" | tr -d ' ')
    row=$(( (w * 3 + 3) / 4 * 4 ))
    off=$(( 54 + (h - 1 - $3) * row + $2 * 3 ))
    od -An -t x1 -j "$off" -N 3 "$1" | awk '{print $3 $2 $1}'
}
mkdir -p "$work/loading/shots"
run loading 1280x1024 'loaded 3 close\n' QUILVARINE_LOADING_SHOTS="$work/loading/shots"
[ "$code" -eq 0 ] || fail "loading run exit $code"
in_order "loading screen state 1" "loading screen state 2" "loading screen state 3" \
    "loading screen state 4" "WM_CLOSE received"
for state in 0 1 2 3 4; do
    [ -f "$work/loading/shots/loading-$state.bmp" ] || fail "no screenshot of loading state $state"
done
# The window is 935x690: the bar spans y 407 to 423 around x 467.
[ "$(pixel "$work/loading/shots/loading-1.bmp" 527 415)" != ffffff ] || fail "no bar while loading"
[ "$(pixel "$work/loading/shots/loading-1.bmp" 300 415)" = ffffff ] || fail "not white beside the bar"
[ "$(pixel "$work/loading/shots/loading-4.bmp" 527 415)" = ffffff ] || fail "the bar did not close"
[ "$(pixel "$work/loading/shots/loading-4.bmp" 457 672)" != ffffff ] || fail "no footer when loaded"
[ -z "${KEEP_SHOTS:-}" ] || cp "$work"/loading/shots/*.bmp "$KEEP_SHOTS"/

# A quit with no close before it: the device objects still go while their owners live.
run quit 1280x1024 'loaded 2 quit\n'
[ "$code" -eq 0 ] || fail "quit without close exit $code"
in_order "load finished at" "quit without a close" "GameApp::InvalidateDeviceObjects" \
    "the loop ended with 0"

# A device that cannot be created: the fatal box is logged, the reason goes to standard error
# with the display the window was on, and the process ends with -1.
run nodevice 1280x1024 'frame 5 close\n' QUILVARINE_FAIL_DEVICE=1
[ "$code" -eq 255 ] || fail "device failure exit $code"
grep -q "Message box \[Quilvarine error\]" "$log" || fail "the fatal box was not logged"
grep -q -E "^quilvarine: could not create the game's drawing device \(SDL_VIDEODRIVER[^,]*, \
DISPLAY=:[0-9]+, WAYLAND_DISPLAY[^)]*\): QUILVARINE_FAIL_DEVICE=1 made it fail$" "$home/out" ||
    fail "no reason on standard error: $(tail -3 "$home/out")"

echo "window runs: all checks passed"
