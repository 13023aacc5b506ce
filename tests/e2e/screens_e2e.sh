#!/bin/bash
# The main menu as a player meets it, by clicks on the captions and by keys: the start screen
# hands over to the main menu; both play-now modes sweep open; the choose-game panel shows
# every variant; the options panel changes each of its controls, and each change is in the
# settings file at once.
source "$(dirname "$0")/e2e_common.sh"

# The start screen hands over in its first frame after the load, before a gate could see it
# (a gate reads "loading" until then): the dump at the load's end names it.
cat > "$script" <<EOF
loaded 0 dump ui
wait-until screen main-menu 120
wait-until idle 30
screenshot $work/main-menu.png

click left control mainMenu.playQuilvarine
wait-until shows playNowDlg.quilvarineDesc 5
click left control mainMenu.playSolitaire
wait-until shows playNowDlg.solitaireDesc 5

click left control mainMenu.chooseGame
wait-until shows chooseGame.playGolf 5
after 30 click left control chooseGame.playGolf
wait-until shows chooseGameDlg.golfDesc 5
click left control chooseGame.play13InMiddle
wait-until shows chooseGameDlg.13InMiddleDesc 5
click left control chooseGame.playFreecell
wait-until shows chooseGameDlg.freecellDesc 5
click left control chooseGame.playSpeedFrog
wait-until shows chooseGameDlg.speedFrogDesc 5
click left control chooseGame.playTraditional
wait-until shows chooseGameDlg.klondikeDesc 5
wait-until shows chooseGameDlg.firstToTwo 5
wait-until idle 5
screenshot $work/choose-game.png

click left control mainMenu.options
wait-until shows optionsDlg.cardBack 5
wait-until shows optionsDlg.park 5
after 10 key Down
wait-until setting cbtexture cardBack02.png 5
key Up
key Up
wait-until setting cbtexture cardBack08.png 5
# The sliders and the full-screen box are named by their labels' keys: the sound volume's
# thumb dragged to a quarter of its track, a click on the music volume's track left of its
# thumb (a tenth down), the box beside its words.
drag control optionsDlg.soundVolume to slider optionsDlg.soundVolume 0.25
wait-until log OptionsDlg--> sound volume 25 5
click left slider optionsDlg.musicVolume 0
wait-until log OptionsDlg--> music volume 5
click left control optionsDlg.cardFront
key Escape
key Down
wait-until setting cfgCardSet 3 5
click left control optionsDlg.lizard
key Escape
key Down
key Down
key Down
wait-until setting localCharacter 3 5
click left control optionsDlg.fullscreen
wait-until setting cfgIsFullscreen 1 10
wait-until idle 10
click left control optionsDlg.fullscreen
wait-until setting cfgIsFullscreen 0 10
wait-until idle 10
dump ui
click left control mainMenu.exit
EOF
run_program

expect_in_order "Script dump: ui: screen start" "WFScreenMainMenu--> selection 1" \
    "WFScreenMainMenu--> selection 2" "WFScreenMainMenu--> selection 3" "WFScreenMainMenu--> selection 5" \
    "WFScreenMainMenu--> selection 6" "WFScreenMainMenu--> selection 7" \
    "WFScreenMainMenu--> selection 8" "WFScreenMainMenu--> selection 4" \
    "WFScreenMainMenu--> selection 10" "the loop ended with 0"
# Every slider change is saved as its percentage with six decimals.
for name in sfxVolumeP musicVolumeP; do
    grep -q "^$name=[0-9]*\.[0-9]\{6\}$" "$folder/settings" || fail "$name not saved"
done
keep_shot "$work/main-menu.png" main-menu.png
keep_shot "$work/choose-game.png" choose-game.png
echo "screens e2e: the main menu, its panels and every option"
