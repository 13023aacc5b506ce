#!/bin/bash
# Closing the window at awkward moments, under Xvfb with scripted input; each must end with
# code 0 and no sanitizer report (the sanitizer configuration aborts on one). The third
# argument names the case:
#   menu-keys    the options panel open at the main menu; the close, then keys (F1, a) and
#                mouse events read in the same frame
#   table-keys   the same at a table in play
#   held-layout  the close while the first table layout is held (QUILVARINE_HOLD_LAYOUT): the
#                layout finishes, or stops, before the device goes, and nothing is handed a
#                freed device
#   undo         the close in the frame that confirms an undo
#   next-game    the close in the frame that starts the next game of a series
# REPEAT=<n> runs the case n times in a row (by hand; CI runs each once).
set -u
source "$(dirname "$0")/table_common.sh"
# A loaded machine takes minutes over the first load under the sanitizers.
RUN_TIMEOUT=550
case_name=${3:?a case name}

# The options entry of the main menu and the keys and mouse events queued behind a close.
options='100 376'
queued() {
    printf '%s\n' "key F1" "key a" "move 500 400" "click left" "wheel 1" "key Escape" "key Enter"
}

# run_menu SCRIPT-FILE: the program at the main menu (not at a table), otherwise as run_table.
run_menu() {
    export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy QUILVARINE_HEADLESS=1
    export MESA_SHADER_CACHE_DISABLE=true
    export LSAN_OPTIONS=suppressions=$suppressions
    env QUILVARINE_HOME="$work" QUILVARINE_SCRIPT="$work/script.txt" \
        timeout "$RUN_TIMEOUT" xvfb-run -a -s "-screen 0 1280x1024x24" "$program" > "$work/out" 2>&1
    local code=$?
    [ "$code" -eq 0 ] || fail "menu run exit $code: $(tail -5 "$work/out")"
}

# After the close nothing may be drawn with, or handed, a device that is gone.
no_device_use_after_close() {
    local close
    close=$(grep -n -F "WM_CLOSE received" "$log" | head -1 | cut -d: -f1)
    [ -n "$close" ] || fail "no close in the log"
    if tail -n +"$close" "$log" | grep -q -i "no drawing device"; then
        fail "objects were made for a device that was gone"
    fi
}

one_run() {
    rm -rf "$work/quilvarine"
    case $case_name in
        menu-keys)
            { printf '%s\n' "loaded 60 move $options" "loaded 60 click left" \
                "wait-until shows optionsDlg.cardBack 60" "after 10 close"; queued; } \
                > "$work/script.txt"
            run_menu
            expect_in_order "WFScreenMainMenu--> selection 10" "WM_CLOSE received" \
                "the loop ended with 0"
            ;;
        table-keys)
            { echo "playing 3 close"; queued; } > "$work/script.txt"
            run_table --variant klondike --players 1 --seed 7
            expect_in_order "layoutBoard--> 1 players" "WM_CLOSE received" "the loop ended with 0"
            ;;
        held-layout)
            printf '%s\n' "wait-until log layout held 500" "after 5 close" > "$work/script.txt"
            QUILVARINE_HOLD_LAYOUT=60000 run_table --variant ruvod --players 4 --seed 7
            expect_in_order "layout held for 60000 ms" "WM_CLOSE received" \
                "layoutBoard--> 4 players" "the loop ended with 0"
            no_device_use_after_close
            ;;
        undo)
            # The ace of spades to a foundation by a double click, the undo button, and the
            # close right behind the Enter that confirms the undo.
            local ace
            ace=$(pixel 190 10 -130)
            printf '%s\n' "playing 2 move $ace" "playing 3 click left" "playing 3 click left" \
                "playing 10 move 175 678" "playing 10 click left" "playing 12 key Enter" \
                "close" > "$work/script.txt"
            run_table --variant klondike --players 1 --seed 7
            expect_in_order "local move of 1 cards, pile 2/6 to 3/0" \
                "CLIGameInstance::undoMove--> undo 1 of 2" "WM_CLOSE received" \
                "the loop ended with 0"
            no_device_use_after_close
            ;;
        next-game)
            # The game ended from its menu (Escape, Down, Enter); once its results are up, a
            # key starts the next game, and the close comes in the same frame.
            # Should the high-score name box come up, the n is its name and the first Enter
            # its OK (as in the table end run).
            # The results come up 1.5 s after the end.
            printf '%s\n' "playing 1 key Escape" "after 5 key Down" "after 5 key Enter" \
                "wait-until game over 120" "after 90 text n" "after 5 key Enter" \
                "after 10 key Enter" "close" > "$work/script.txt"
            run_table --variant golf --players 2 --seed 4
            expect_in_order "WFScreenGame::onStartNewGame--> the game ends" \
                "CLIGameInstance::onKey--> the next game" "WM_CLOSE received" \
                "the loop ended with 0"
            no_device_use_after_close
            ;;
        *)
            fail "no such case: $case_name"
            ;;
    esac
}

for ((i = 1; i <= ${REPEAT:-1}; ++i)); do
    one_run
    [ "${REPEAT:-1}" -gt 1 ] && echo "close $case_name: run $i clean"
done
echo "close $case_name: exit 0, no sanitizer report"
