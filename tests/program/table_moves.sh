#!/bin/bash
# Mouse play at the table under Xvfb: scripted input clicks the stock, drags the ace of spades
# onto a foundation and the three of clubs onto the four of hearts, then double-clicks the
# card the ace uncovered. The pixels are the table points projected through the camera's
# first view. The log must show the deal and both drops as the local player's moves; the last
# frame is saved as a screenshot (KEEP=1 keeps it).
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
stock=$(pixel -450 26 20)
ace=$(pixel 190 10 -130)        # column 6's top card
uncovered=$(pixel 190 9 -125)   # the card below it, turned up once the ace has gone
home=$(pixel 10 9 7)            # the second foundation
three=$(pixel -350 3 -100)      # column 0's only card
four=$(pixel 100 8 -125)        # column 5's top card
cat > "$work/script.txt" <<EOF
loaded 300 move $stock
loaded 302 click left
loaded 320 move $ace
loaded 322 press left
loaded 325 move $(pixel 120 30 -80)
loaded 328 move $(pixel 40 30 -10)
loaded 331 move $home
loaded 336 release left
loaded 350 move $three
loaded 352 press left
loaded 355 move $(pixel -100 30 -110)
loaded 358 move $four
loaded 363 release left
loaded 380 move $uncovered
loaded 382 click left
loaded 383 click left
loaded 400 key F11
loaded 410 close
EOF

export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy QUILVARINE_HEADLESS=1
# Mesa's shader-cache writer, still busy at exit, can crash the leak checker's tracer.
export MESA_SHADER_CACHE_DISABLE=true
export LSAN_OPTIONS=suppressions=$suppressions
env QUILVARINE_HOME="$work" QUILVARINE_SCRIPT="$work/script.txt" \
    timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$program" --table --variant klondike --players 2 --seed 7 > "$work/out" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "table run exit $code: $(tail -5 "$work/out")"
grep -q "RestoreDeviceObjects--> back buffer ${W}x${H}" "$log" ||
    fail "the drawing area is not ${W}x${H}: the scripted pixels miss"

last=0
for text in "layoutBoard--> 2 players" "local move of 3 cards, pile 1/0 to 4/0" \
    "local move of 1 cards, pile 2/6 to 3/" "local move of 1 cards, pile 2/0 to 2/5" \
    "WM_CLOSE received" "the loop ended with 0"; do
    line=$(grep -n -F -- "$text" "$log" | cut -d: -f1 | awk -v l="$last" '$1 > l' | head -1)
    [ -n "$line" ] || fail "no log line [$text] after line $last"
    last=$line
done
[ -f "$work/quilvarine/QVScreenShot01.bmp" ] || fail "no screenshot"
echo "table moves: the deal and both drops were played with the mouse"
