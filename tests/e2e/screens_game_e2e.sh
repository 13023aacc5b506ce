#!/bin/bash
# The game screen as a player meets it, by clicks on its buttons and captions: a solitaire
# game from the play-now panel; its menu opened and left; the hint's boxes (the move found is
# kept once and taken back once); a drag undone through the undo box, declined first; the tutorial
# question declined; the exit box declined; the quit to the main menu. A game with computer
# players from the other play-now mode then ends the program through the exit box.
source "$(dirname "$0")/e2e_common.sh"

cat > "$script" <<EOF
wait-until screen main-menu 120
wait-until idle 30
click left control mainMenu.playSolitaire
wait-until shows playNowDlg.solitaireDesc 5
after 10 click left control playNowDlg.playNow
wait-until screen game 30
wait-until game 5 60
wait-until idle 30

click left control gameScreen.menu
wait-until shows gameScreen.returnToGame 5
expect shows gameScreen.startNewGame
click left control gameScreen.returnToGame
wait-until game 5 10
wait-until idle 10
dump game

click left control gameScreen.hint
wait-until modal gameScreen.hint 5
click left control button.ok
wait-until shows gameScreen.wantToKeepMove 60
click left control gameScreen.keep
wait-until modal none 10
wait-until idle 30
drag card 2:0:0 top to pile 2:5:0
wait-until pile 2:5:0 7 3:3 10
wait-until idle 10

click left control gameScreen.undo
wait-until modal gameScreen.undo 5
click left control button.cancel
wait-until modal none 5
click left control gameScreen.undo
wait-until modal gameScreen.undo 5
click left control button.ok
wait-until modal none 5
wait-until pile 2:5:0 6 4:2 10
wait-until idle 30

after 30 click left control gameScreen.hint
wait-until modal gameScreen.hint 5
click left control button.ok
wait-until shows gameScreen.wantToKeepMove 60
click left control gameScreen.takeBack
wait-until log the table is as before the hint 10
wait-until idle 30

after 30 click left control tutorial.tutorial
wait-until modal tutorial.tutorial 5
expect shows gameScreen.quitToDoTutorial
click left control button.cancel
wait-until modal none 5
wait-until idle 10

key Escape
wait-until shows gameScreen.exitGameEntirely 5
click left control gameScreen.exitGameEntirely
wait-until modal gameScreen.exitToWindows 5
expect shows gameScreen.promptExitEntirely
click left control button.cancel
wait-until modal none 5
click left control gameScreen.quitToMainMenu
wait-until screen main-menu 30
wait-until idle 30

click left control mainMenu.playQuilvarine
wait-until shows playNowDlg.quilvarineDesc 5
after 10 click left control playNowDlg.playNow
wait-until screen game 30
wait-until game 5 60
key Escape
wait-until shows gameScreen.exitGameEntirely 5
click left control gameScreen.exitGameEntirely
wait-until modal gameScreen.exitToWindows 5
click left control button.ok
EOF
run_program
expect_in_order "WFScreenMainMenu--> new game of type 0: 1 players" \
    "WFScreenGame::setGamePaused--> the menu is open" \
    "WFScreenGame::onQuitConfirmed--> leaving the game" \
    "WFScreenMainMenu--> new game of type 0: 3 players" \
    "WFScreenGame::onExitConfirmed" "the loop ended with 0"
echo "game screen e2e: its menu, the hint, undo, tutorial and exit boxes, and the way back"
