#!/bin/bash
# A connection lost while the network table is being laid out, against the loopback lobby
# server on 127.0.0.1: the master's log-in reply sets a receive time-out of 3 seconds (9 with
# the factor of 3), and the table's layout is held (QUILVARINE_HOLD_LAYOUT) so that the server,
# which waits for the table, says nothing for that long. The transport's pump reports the loss
# in the middle of the layout; the table is cleared only once the layout is over, and the player
# is back at the main menu with the connection-lost box. Never a sanitizer report.
source "$(dirname "$0")/e2e_common.sh"
source "$(dirname "$0")/lobby_server.sh"
start_lobby_server --seed "$QUILVARINE_SEED" --receive-timeout 3

cat > "$script" <<SCRIPT
$(login_lines)
click left control netMenu.createNewGame
wait-until shows gameDetailsDlg.publish 10
click left control gameDetailsDlg.publish
wait-until log GameDetailsDlg::onBroadcastGameJoined--> player [$second_id] joined 30
click left control gameDetailsDlg.start
wait-until log layout held 60
wait-until modal mainMenu.netError 400
wait-until screen main-menu 10
click left control button.ok
wait-until modal none 10
close
SCRIPT

QUILVARINE_HOLD_LAYOUT=590000 run_program
server_in_order "lobby: log-in" "lobby: game 100 started, set-up sent"
expect_in_order "layout held for 590000 ms" "WFScreenGame::onEnter--> a network game" \
    "WFClientTCP2::pump nothing received for" "layoutBoard--> 2 players" \
    "WFScreenMainMenu::onDisconnected--> 0 in state 4" \
    "WFScreenMainMenu--> box [Network Error]" "the loop ended with 0"
echo "lobby held e2e: all checks passed"
