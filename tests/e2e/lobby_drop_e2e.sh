#!/bin/bash
# A lobby server that misbehaves mid-game, against the loopback lobby server on 127.0.0.1: once
# it has confirmed the player's first move it sends frames that do not decode (a move cut short,
# a message of no known type), which leave a log line and the game going, then drops the
# connection, which brings the player back to the main menu with the connection-lost box.
# Never a crash.
source "$(dirname "$0")/e2e_common.sh"
source "$(dirname "$0")/lobby_server.sh"
start_lobby_server --seed "$QUILVARINE_SEED" --mode bad,drop --moves 1 --pace 2 --seat-moves 1
pick_opening_moves

cat > "$script" <<SCRIPT
$(login_lines)
click left control netMenu.createNewGame
wait-until shows gameDetailsDlg.publish 10
click left control gameDetailsDlg.publish
wait-until log GameDetailsDlg::onBroadcastGameJoined--> player [$second_id] joined 30
click left control gameDetailsDlg.start
wait-until screen game 60
wait-until game play 60
drag card $first_from $first_index to pile $first_to
wait-until log GetNetMsgFromDeserializer deserializer error 60
expect game play
wait-until modal mainMenu.netError 60
wait-until screen main-menu 10
after 10 screenshot $work/lost.png
click left control button.ok
wait-until modal none 10
close
SCRIPT

run_program
server_in_order "lobby: game 100 started, set-up sent" "lobby: table loaded" \
    "from $first_from to $first_to confirmed" "lobby: undecodable frames sent" \
    "lobby: connection dropped"
expect_in_order "WFScreenGame::onEnter--> a network game" \
    "GetNetMsgFromDeserializer deserializer error" \
    "WFScreenMainMenu::onDisconnected--> 0 in state 4" \
    "WFScreenMainMenu--> box [Network Error]" \
    "the loop ended with 0"
keep_shot "$work/lost.png" lobby-connection-lost.png
echo "lobby drop e2e: all checks passed"
