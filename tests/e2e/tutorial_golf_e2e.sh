#!/bin/bash
# The Golf tutorial through the whole program: its main menu entry, the tutorial's question
# and list, a refused move and a skipped lesson, then every lesson of the course as the headless
# runner plays it, the finished box and back to the game chosen before.
source "$(dirname "$0")/e2e_common.sh"
source "$(dirname "$0")/tutorial_common.sh"

tutorial_run chooseGame.playGolf - golf.course "click left pile 2:6:0"
expect_in_order "new game of type 3: 1 players" "game: state 5 (play), 1 players"
echo "the Golf tutorial: all checks passed"
