#!/bin/bash
# The first and the second start in one home: with no settings file, and then with the file the
# first start left, which holds the window placement but none of the options. Both show the
# same options (card front "Bold", music 100, effects 90), and the window size saved by the
# first start is the size the window had (its minimum, 935 x 690, since it asks for 640 x 480).
source "$(dirname "$0")/e2e_common.sh"
rm -f "$folder/settings"

cat > "$script" <<EOF
wait-until screen main-menu 120
wait-until idle 30
click left control mainMenu.options
wait-until shows optionsDlg.cardBack 5
expect setting cfgCardSet 2
expect setting musicVolumeP 100
expect setting sfxVolumeP 90
expect shows optionsDlg.suit2
wait-until idle 5
dump ui
click left control mainMenu.exit
EOF

# shown_options: the sliders the options panel showed, as the run's dump lists them.
shown_options() {
    grep -q "labelled optionsDlg.musicVolume value 100 " "$log" || fail "music not shown at 100"
    grep -q "labelled optionsDlg.soundVolume value 90 " "$log" || fail "effects not shown at 90"
}

run_program
shown_options
[ -f "$folder/settings" ] || fail "the first start wrote no settings"
for key in cfgCardSet musicVolumeP sfxVolumeP; do
    ! grep -q "^$key=" "$folder/settings" || fail "the first start wrote $key, which nobody chose"
done
for key in cfgRestoreWindowWidth=935 cfgRestoreWindowHeight=690 cfgWindowWidth=935 \
    cfgWindowHeight=690; do
    grep -q "^$key$" "$folder/settings" || fail "no $key: $(grep Window "$folder/settings")"
done
cp "$log" "$work/first.log"

run_program
expect_in_order "WFScreenMainMenu--> selection 10" "the loop ended with 0"
shown_options
echo "first start e2e: the same options on the first and the second start"
