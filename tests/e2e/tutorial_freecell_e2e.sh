#!/bin/bash
# The Freecell tutorial through the whole program: its main menu entry, the tutorial's question
# and list, a refused move and a skipped lesson, then every lesson of the course as the headless
# runner plays it, the finished box and back to the game chosen before.
source "$(dirname "$0")/e2e_common.sh"
source "$(dirname "$0")/tutorial_common.sh"

tutorial_run chooseGame.playFreecell 2 freecell.course "drag card 2:4:0 top to pile 3:1:0"
expect_in_order "new game of type 1: 2 players" "game: state 5 (play), 2 players"
echo "the Freecell tutorial: all checks passed"
