#!/bin/bash
# The options panel under Xvfb, driven by scripted input, over three starts of the program in
# one home. First start: Options (entry 10) sweeps open; Up twice turns the card back from
# Park to Pink, the card-front list picks the third set, the character list the skater cat,
# and a drag of the sound slider's thumb plays the sample; each choice is in the settings file.
# Second start: the panel shows the same choices again (the same pixels where the back and the
# set are pictured). Third start, straight onto a Klondike table: the stock shows the pink back
# and the faces the third set's cream. Then a card set that is not a number and one that is out
# of range, each with a card back: the table and the panel show the default set (and back), and
# picking just those in the panel stores them, so that a last start finds no bad value.
# KEEP_SHOTS=<folder> keeps the screenshots as BMP files.
set -u
program=$1
suppressions=$2
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
home=$work/home
log=$home/quilvarine/QuilvarineLog1.txt
shot=$home/quilvarine/QVScreenShot01.bmp
fail() { echo "FAIL: $*"; [ -f "$log" ] && tail -30 "$log"; exit 1; }

export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy QUILVARINE_HEADLESS=1
# Mesa's shader-cache writer, still busy at exit, can crash the leak checker's tracer.
export MESA_SHADER_CACHE_DISABLE=true
export LSAN_OPTIONS=suppressions=$suppressions

# run NAME SCRIPT [ARGS...]: the program in the shared home at its first-start size, 935x690;
# the log and the screenshot are kept as NAME.log and NAME.bmp.
run() {
    local name=$1 script=$2
    shift 2
    mkdir -p "$home"
    printf '%b' "$script" > "$work/$name.txt"
    env QUILVARINE_HOME="$home" QUILVARINE_SCRIPT="$work/$name.txt" \
        timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$@" > "$work/$name.out" 2>&1
    local code=$?
    [ "$code" -eq 0 ] || fail "$name: exit $code: $(tail -5 "$work/$name.out")"
    log=$home/quilvarine/QuilvarineLog1.txt
    [ -f "$shot" ] || fail "$name: no screenshot"
    grep -q "the loop ended with 0" "$log" || fail "$name: the loop did not end"
    cp "$log" "$work/$name.log"
    mv "$shot" "$work/$name.bmp"
    [ -z "${KEEP_SHOTS:-}" ] || cp "$work/$name.bmp" "$KEEP_SHOTS/options-$name.bmp"
}

# pixel FILE X Y: the colour (RRGGBB) of a 24-bit bottom-up BMP's pixel.
pixel() {
    local w h row off
    w=$(od -An -t u4 -j 18 -N 4 "$1" | tr -d ' ')
    h=$(od -An -t d4 -j 22 -N 4 "$1" | tr -d ' ')
    row=$(( (w * 3 + 3) / 4 * 4 ))
    off=$(( 54 + (h - 1 - $3) * row + $2 * 3 ))
    od -An -t x1 -j "$off" -N 3 "$1" | awk '{print $3 $2 $1}'
}
# setting KEY: the value the settings file holds for the key.
setting() {
    grep "^$1=" "$home/quilvarine/settings" | tail -1 | cut -d= -f2-
}

options='100 376'
# The panel's lists: the fields' centres, and the rows of an open list 17 pixels apart.
front_field='700 252' front_set3='700 309'
character_field='700 403' character_cat='700 476'
# The sound slider's thumb at the default volume of 90.
sound_thumb='449 421'

run choose "loaded 60 move $options\nloaded 60 click left\nloaded 90 key Up\nloaded 92 key Up
loaded 100 move $front_field\nloaded 100 click left\nloaded 105 move $front_set3
loaded 107 click left\nloaded 112 move $character_field\nloaded 112 click left
loaded 117 move $character_cat\nloaded 119 click left\nloaded 125 move $sound_thumb
loaded 126 press left\nloaded 129 move 430 421\nloaded 132 move 400 421\nloaded 135 release left
loaded 160 key F11\nloaded 165 close\n"
log=$work/choose.log
grep -q "WFScreenMainMenu--> selection 10" "$log" || fail "Options did not open"
grep -q "WFSlider::onLeftMouseUp new per" "$log" || fail "the sound slider's thumb was not dragged"
grep -q "OptionsDlg--> sound volume [0-9]* (-[0-9]*), sample 12" "$log" || fail "no sample played"
[ "$(setting cbtexture)" = cardBack07.png ] || fail "card back saved as [$(setting cbtexture)]"
[ "$(setting cfgCardSet)" = 3 ] || fail "card set saved as [$(setting cfgCardSet)]"
[ "$(setting localCharacter)" = 3 ] || fail "character saved as [$(setting localCharacter)]"
case "$(setting sfxVolumeP)" in
    [0-9]*.[0-9]*) ;;
    *) fail "sound volume saved as [$(setting sfxVolumeP)]" ;;
esac

# hue FILE X Y pink|cream: whether the pixel has that colour.
hue() {
    local c r g b
    c=$(pixel "$1" "$2" "$3")
    r=$((16#${c:0:2})) g=$((16#${c:2:2})) b=$((16#${c:4:2}))
    case $4 in
        pink) [ $r -gt $((g + 40)) ] && [ $b -gt $((g + 20)) ] ;;
        cream) [ $((r - b)) -ge 10 ] && [ $((g - b)) -ge 5 ] ;;
    esac
}
# The pictures of the back and of the set's king: pink, and the third set's cream.
hue "$work/choose.bmp" 530 300 pink || fail "the back's picture is not pink"

run again "loaded 60 move $options\nloaded 60 click left\nloaded 100 key F11\nloaded 105 close\n"
log=$work/again.log
for spot in 530,300 553,230 845,290 815,300; do
    x=${spot%,*} y=${spot#*,}
    [ "$(pixel "$work/again.bmp" "$x" "$y")" = "$(pixel "$work/choose.bmp" "$x" "$y")" ] ||
        fail "after the restart the panel shows another picture at $x,$y"
done

# Klondike, seed 7: the stock at the left, the seven of diamonds face up on column 3.
run table "playing 1 key F11\nplaying 6 close\n" --table --variant klondike --players 2 --seed 7
log=$work/table.log
hue "$work/table.bmp" 90 330 pink || fail "the stock is not pink: $(pixel "$work/table.bmp" 90 330)"
for spot in 390,480 425,430; do
    x=${spot%,*} y=${spot#*,}
    hue "$work/table.bmp" "$x" "$y" cream ||
        fail "the faces are not the third set's: $(pixel "$work/table.bmp" "$x" "$y") at $x,$y"
done

# Hand-edited settings that name a card set or a card back there are no pictures for: the
# table and the menu draw the default set (and back), no texture is missing, one log line names
# each bad value, and the panel shows the set (and back) the cards have. Picking in the panel
# the very set and back it shows stores them (the card-front list's second row, the card-back
# list's row of the back shown; the first pick waits out the panel's opening sweep), and the
# start after the last pick names no bad value.
back_field='420 252' front_set2='700 292'
while read -r set back back_key back_row back_file; do
    sed -i '/^cfgCardSet=/d; /^cbtexture=/d' "$home/quilvarine/settings"
    printf 'cfgCardSet=%s\ncbtexture=%s\n' "$set" "$back" >> "$home/quilvarine/settings"
    run "set-$set" "playing 1 key F11\nafter 5 key Escape
wait-until shows gameScreen.quitToMainMenu 5\nclick left control gameScreen.quitToMainMenu
wait-until screen main-menu 30\nwait-until idle 30\nclick left control mainMenu.options
wait-until shows optionsDlg.cardBack 5\nwait-until idle 5\nexpect shows optionsDlg.suit2
expect shows $back_key\ndump ui\nexpect setting cfgCardSet $set
after 10 move $front_field\nclick left\nafter 3 move $front_set2\nclick left
after 3 expect setting cfgCardSet 2\nexpect shows optionsDlg.suit2
move $back_field\nclick left\nafter 3 move 420 $back_row\nclick left
after 3 expect setting cbtexture $back_file\nexpect shows $back_key
click left control mainMenu.exit\n" \
        --table --variant klondike --players 1 --seed 7
    log=$work/set-$set.log
    [ "$(grep -c "no card set \[$set\]; set 2 is used" "$log")" = 1 ] ||
        fail "set $set: not one line for the bad set"
    ! grep -q ": missing" "$log" || fail "set $set: $(grep -m1 ": missing" "$log")"
    if [ "$back_key" = optionsDlg.park ]; then
        grep -q "no card back \[$back\]; \[cardBack06.png\] is used" "$log" ||
            fail "set $set: no line for the bad back"
    fi
    [ "$(setting cfgCardSet)" = 2 ] || fail "set $set: the set picked saved as [$(setting cfgCardSet)]"
    [ "$(setting cbtexture)" = "$back_file" ] ||
        fail "set $set: the back picked saved as [$(setting cbtexture)]"
done <<EOF
abc cardBack07.png optionsDlg.pink 326 cardBack07.png
99 cardBack99.png optionsDlg.park 360 cardBack06.png
EOF
run picked "wait-until screen main-menu 30\nkey F11\nafter 5 click left control mainMenu.exit\n"
log=$work/picked.log
! grep -q "no card set\|no card back" "$log" ||
    fail "after the picks: $(grep -m1 "no card set\|no card back" "$log")"

echo "options runs: all checks passed"
