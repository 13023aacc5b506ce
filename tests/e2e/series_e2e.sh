#!/bin/bash
# A single-player series as a player meets it: Klondike against one computer player, first to
# two wins, set up in the choose-game panel. Each game is played by drags of named cards onto
# named piles (and, in the first, the hint's Keep), then ended from the game's menu; the
# player wins both. The first win earns a place in the high scores, whose box takes a typed
# name; after the second the final display leads back to the main menu. The name is then in
# the high-score file and in the setting "playername"; where no card lies, the table shows
# its green.
# The results tables stand where a 1024-pixel-wide window puts them.
E2E_WIDTH=1024 E2E_HEIGHT=768
source "$(dirname "$0")/e2e_common.sh"

# Piles as the course files write them (type:index:player): 1 stock, 2 column, 3 common
# foundation, 4 waste. With seed 7 the first deal shows the ace of spades on column 6 and the
# three of clubs alone on column 0. The second (dealt from seed 8) offers the player only the
# six of spades onto the seven of diamonds, while the computer player shows an ace: a game
# ended before that player's first move (three seconds at the easy level) goes to the player,
# as an ace left where it could have been played counts against its owner.
cat > "$script" <<EOF
wait-until screen main-menu 120
wait-until idle 30
click left control mainMenu.chooseGame
wait-until shows chooseGame.playTraditional 5
after 30 click left control chooseGame.playTraditional
wait-until shows chooseGameDlg.klondikeDesc 5
wait-until shows chooseGameDlg.three 5
after 10 key Tab
key Up
wait-until shows chooseGameDlg.two 5
expect shows chooseGameDlg.firstToTwo
expect shows chooseGameDlg.easy
after 10 click left control playNowDlg.playNow
wait-until screen game 30
wait-until game 5 60
wait-until idle 30

drag card 2:6:0 top to pile 3:7:0
wait-until pile 3:7:0 1 1:4 10
wait-until idle 10
dump game
drag card 2:0:0 top to pile 2:5:0
wait-until pile 2:5:0 7 3:3 10
dump game
wait-until idle 10
drag card 2:4:0 top to pile 2:0:0
wait-until pile 2:0:0 1 13:4 10
wait-until idle 10
click left control gameScreen.hint
wait-until modal gameScreen.hint 5
click left control button.ok
wait-until shows gameScreen.wantToKeepMove 60
click left control gameScreen.keep
wait-until modal none 10
wait-until idle 30
drag card 2:4:0 top to pile 2:1:0
wait-until pile 2:1:0 3 9:2 10
wait-until idle 10
click left pile 1:0:0
wait-until idle 10
click left pile 1:0:0
wait-until idle 10
drag card 4:0:0 top to pile 2:2:0
wait-until pile 2:2:0 4 6:4 10
wait-until idle 10
drag card 4:0:0 top to pile 2:4:0
wait-until pile 2:4:0 3 8:2 10
wait-until idle 10
dump game
screenshot $work/table.png
key F11

after 10 key Escape
wait-until shows gameScreen.startNewGame 5
click left control gameScreen.startNewGame
wait-until game 6 10
expect score 0 660
expect wins 0 1
expect wins 1 0
dump game
wait-until modal gameScreen.youHaveHighScore 60
expect shows gameScreen.enterYourName
text Rowanne
key Enter
wait-until setting playername Rowanne 10
wait-until modal none 5
wait-until idle 30
screenshot $work/results.png
key Enter
wait-until game 5 60
wait-until idle 30
dump game

drag card 2:6:0 top to pile 2:2:0
wait-until pile 2:2:0 4 6:4 10
key Escape
wait-until shows gameScreen.startNewGame 5
click left control gameScreen.startNewGame
wait-until game 6 10
expect score 0 20
expect wins 0 2
after 90 key Enter
after 30 key Enter
wait-until screen main-menu 30
wait-until idle 30
click left control mainMenu.exit
EOF
run_program

expect_in_order "ChooseGameDlg--> new game of type 0: 2 players, difficulty 1, series mode 2" \
    "WFScreenGame::onKeepHint--> hint kept" "The winner [Player]'s points: [660]" \
    "Script dump: series: mode 2, 1 games played" "Script dump: player 0 [Player]: 660 points, 1 wins" \
    "Winning Player: [Rowanne won with 660 points.]" "CLIGameInstance::onKey--> the next game" \
    "The winner [Player]'s points: [20]" "the loop ended with 0"

# The typed name, in the high-score file (its names are UTF-16) and in the settings.
[ -f "$folder/quilhigscores.dat" ] || fail "no high-score file"
tr -d '\000' < "$folder/quilhigscores.dat" | grep -a -q Rowanne || fail "the name is not in the high scores"
grep -q "^playername=Rowanne$" "$folder/settings" || fail "the name is not the setting playername"

# pixel FILE X Y: the colour (RRGGBB) of a 24-bit bottom-up BMP's pixel.
pixel() {
    local w h row off
    w=$(od -An -t u4 -j 18 -N 4 "$1" | tr -d ' ')
    h=$(od -An -t d4 -j 22 -N 4 "$1" | tr -d ' ')
    row=$(((w * 3 + 3) / 4 * 4))
    off=$((54 + (h - 1 - $3) * row + $2 * 3))
    od -An -t x1 -j "$off" -N 3 "$1" | awk '{print $3 $2 $1}'
}
# Below the columns and above the buttons no card lies: the table's lit green cloth.
shot=$folder/QVScreenShot01.bmp
[ -f "$shot" ] || fail "F11 saved no picture of the table"
for spot in 470,615 100,600 880,620; do
    c=$(pixel "$shot" "${spot%,*}" "${spot#*,}")
    r=$((16#${c:0:2})) g=$((16#${c:2:2})) b=$((16#${c:4:2}))
    [ "$g" -ge $((r + 40)) ] && [ "$g" -ge $((b + 25)) ] || fail "no green cloth at $spot: $c"
done

keep_shot "$work/table.png" table.png
keep_shot "$work/results.png" results.png
echo "series e2e: two wins, the results, the high-score name and the final display"
