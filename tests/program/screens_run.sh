#!/bin/bash
# The screens in the whole program under Xvfb, driven by scripted input: once loaded, the white
# start screen is shown; F1 turns on the yellow statistics text at the top left and F11 saves a
# screenshot of it, which is checked pixel by pixel. KEEP_SHOTS=<folder> keeps the screenshot.
set -u
program=$1
suppressions=$2
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
log=$work/quilvarine/QuilvarineLog1.txt
fail() { echo "FAIL: $*"; [ -f "$log" ] && tail -30 "$log"; exit 1; }

export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy QUILVARINE_HEADLESS=1
export LSAN_OPTIONS=suppressions=$suppressions
printf 'loaded 3 key F1\nloaded 6 key F11\nloaded 9 close\n' > "$work/script.txt"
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
# The rest of the start screen is plain white: a band below the text and the middle.
read -r white yellow other <<< "$(counts 40 60 0 $((width - 1)))"
[ "$yellow" -eq 0 ] && [ "$other" -eq 0 ] || fail "the start screen is not white ($yellow $other)"
read -r white yellow other <<< "$(counts 300 310 200 700)"
[ "$yellow" -eq 0 ] && [ "$other" -eq 0 ] || fail "the middle is not white ($yellow $other)"
echo "screens run: statistics drawn on the white start screen"
