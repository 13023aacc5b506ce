#!/bin/bash
# The screens in the whole program under Xvfb, driven by scripted input: once loaded, the start
# screen hands over to the main menu, which fades in from white; F1 turns on the yellow
# statistics text at the top left and F11 saves a screenshot after the fade, which is checked
# pixel by pixel. KEEP_SHOTS=<folder> keeps the screenshot.
set -u
program=$1
suppressions=$2
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
log=$work/quilvarine/QuilvarineLog1.txt
fail() { echo "FAIL: $*"; [ -f "$log" ] && tail -30 "$log"; exit 1; }

export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy QUILVARINE_HEADLESS=1
# Mesa's shader-cache writer, still busy at exit, can crash the leak checker's tracer.
export MESA_SHADER_CACHE_DISABLE=true
export LSAN_OPTIONS=suppressions=$suppressions
printf 'loaded 3 key F1\nloaded 60 key F11\nloaded 65 close\n' > "$work/script.txt"
env QUILVARINE_HOME="$work" QUILVARINE_SCRIPT="$work/script.txt" \
    timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" "$program" > "$work/out" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "screens run exit $code: $(tail -5 "$work/out")"
grep -q "load finished at" "$log" || fail "the program did not finish loading"

shot=$(find "$work" -name QVScreenShot01.bmp | head -1)
[ -n "$shot" ] || fail "F11 saved no screenshot"
[ -z "${KEEP_SHOTS:-}" ] || cp "$shot" "$KEEP_SHOTS"/

# The screenshot is a 24-bit bottom-up BMP of the back buffer (the 935x690 window).
width=$(od -An -t u4 -j 18 -N 4 "$shot" | tr -d ' ')
height=$(od -An -t d4 -j 22 -N 4 "$shot" | tr -d ' ')
[ "$width" -ge 935 ] && [ "$height" -ge 690 ] || fail "screenshot is ${width}x${height}"
row=$(((width * 3 + 3) / 4 * 4))
# counts TOP BOTTOM LEFT RIGHT: "white yellow other" pixel counts of that block (inclusive,
# y from the top).
counts() {
    local first=$((height - 1 - $2))
    tail -c +$((55 + first * row)) "$shot" | head -c $((($2 - $1 + 1) * row)) |
        od -An -v -t u1 | tr -s ' \n' '\n' | grep -v '^$' |
        awk -v row="$row" -v left="$3" -v right="$4" '
            { byte = (NR - 1) % row; x = int(byte / 3); c = byte % 3 }
            x < left || x > right { next }
            c == 0 { b = $1; next }
            c == 1 { g = $1; next }
            {
                r = $1
                if (r == 255 && g == 255 && b == 255) white++
                else if (r >= 200 && g >= 200 && b <= 60) yellow++
                else other++
            }
            END { print white + 0, yellow + 0, other + 0 }'
}
# The statistics line: at (5, 5) in the small bold font, about 9 pixels high.
read -r white yellow other <<< "$(counts 5 16 5 200)"
[ "$yellow" -ge 40 ] || fail "no yellow statistics text at the top left ($white $yellow $other)"
# The main menu has faded in from white beneath it: its middle is no longer white.
read -r white yellow other <<< "$(counts 300 310 200 700)"
[ "$other" -gt 0 ] || fail "the main menu did not fade in ($white $yellow $other)"
echo "screens run: statistics drawn over the main menu"
