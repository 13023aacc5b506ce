#!/bin/bash
# Undo and hint at the table under Xvfb: in a Klondike game alone (no computer moves or camera
# shakes in the way) the local player double-clicks the ace of spades, which goes to a
# foundation; the undo button (its box answered with Enter) then takes the move back for 500
# points, and the same double click made again
# proves the ace is back where it was. The hint button then asks for a hint (Enter pays for it),
# which is played and kept with Enter. Times
# count from the start of play, whatever the frame rate. A frame after the hint is saved as a
# screenshot; SHOT_AT=<seconds> takes it at another time instead, KEEP=1 keeps the folder.
set -u
program=$1
suppressions=$2
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT
log=$work/quilvarine/QuilvarineLog1.txt
fail() { echo "FAIL: $*"; [ -f "$log" ] && tail -30 "$log"; exit 1; }

# The drawing area the window gets on this screen; checked against the log below.
W=935
H=690
# Table point (x y z) to window pixel through view 0: eye (-118, 490, -279) looking at
# (-118, 0, 0), vertical field of view pi/3, left-handed.
pixel() {
    echo "$1 $2 $3" | awk -v W=$W -v H=$H '
        function norm(v,   l) { l = sqrt(v[1]^2 + v[2]^2 + v[3]^2); v[1] /= l; v[2] /= l; v[3] /= l }
        {
            ex = -118; ey = 490; ez = -279
            z[1] = 0; z[2] = 0.001 - ey; z[3] = -ez; norm(z)
            x[1] = z[3]; x[2] = 0; x[3] = -z[1]; norm(x)
            y[1] = z[2] * x[3] - z[3] * x[2]; y[2] = z[3] * x[1] - z[1] * x[3]
            y[3] = z[1] * x[2] - z[2] * x[1]
            ys = cos(0.5235988) / sin(0.5235988); xs = ys * H / W
            px = $1 - ex; py = $2 - ey; pz = $3 - ez
            vx = px * x[1] + py * x[2] + pz * x[3]
            vy = px * y[1] + py * y[2] + pz * y[3]
            vz = px * z[1] + py * z[2] + pz * z[3]
            printf "%d %d", (vx * xs / vz + 1) / 2 * W, (1 - vy * ys / vz) / 2 * H
        }'
}
ace=$(pixel 190 10 -130)        # column 6's top card, the ace of spades
# double SECONDS: a double click on the ace, which sends it to a foundation, that many seconds
# after play began.
double() {
    printf '%s\n' "playing $1 move $ace" "playing $(($1 + 1)) click left" \
        "playing $(($1 + 1)) click left"
}
# The game screen's buttons sit at the bottom left, 50 pixels wide: menu, chat or tutorial,
# hint, undo; their boxes take Enter on the control that has the focus.
hint='125 678' undo='175 678'
# Events fire in file order, so the lines are sorted by time (the screenshot may go anywhere).
{
    double 2
    printf '%s\n' "playing 10 move $undo" "playing 10 click left" "playing 12 key Enter"
    double 16
    printf '%s\n' "playing 24 move $hint" "playing 24 click left" "playing 26 key Enter" \
        "playing 36 key Enter"
    echo "playing ${SHOT_AT:-40} key F11"
    echo "playing 46 close"
} | sort -s -g -k2,2 > "$work/script.txt"

export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy QUILVARINE_HEADLESS=1
# Mesa's shader-cache writer, still busy at exit, can crash the leak checker's tracer.
export MESA_SHADER_CACHE_DISABLE=true
export LSAN_OPTIONS=suppressions=$suppressions
env QUILVARINE_HOME="$work" QUILVARINE_SCRIPT="$work/script.txt" \
    timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$program" --table --variant klondike --players 1 --seed 7 > "$work/out" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "table run exit $code: $(tail -5 "$work/out")"
grep -q "RestoreDeviceObjects--> back buffer ${W}x${H}" "$log" ||
    fail "the drawing area is not ${W}x${H}: the scripted pixels miss"

last=0
for text in "layoutBoard--> 1 players" "local move of 1 cards, pile 2/6 to 3/0" \
    "WFScreenGame::onUndoButton--> undo asked" \
    "CLIGameInstance::undoMove--> undo 1 of 2, 500 points charged, -500 left" \
    "local move of 1 cards, pile 2/6 to 3/0" "CLIGameInstance::requestHint--> hint 1 of 2 asked" \
    "WFScreenGame::onHintButton--> hint asked" "CLIGameInstance::reportHint" \
    "WFScreenGame::onKeepHint--> hint kept" "WM_CLOSE received" "the loop ended with 0"; do
    line=$(grep -n -F -- "$text" "$log" | cut -d: -f1 | awk -v l="$last" '$1 > l' | head -1)
    [ -n "$line" ] || fail "no log line [$text] after line $last"
    last=$line
done
[ -f "$work/quilvarine/QVScreenShot01.bmp" ] || fail "no screenshot"
echo "table undo: the move was taken back for 500 points and made again; the hint was kept"
