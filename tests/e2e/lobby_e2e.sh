#!/bin/bash
# A lobby game as a player meets it, against the loopback lobby server on 127.0.0.1: the log-in
# typed (afterwards the password is in neither the settings file nor the log), chat in the
# lobby, a game created and published, the server's second player joins, Start, a line in the
# game chat echoed and shown, two of the player's own moves dragged card to pile and confirmed
# by the server while its second player plays, the server's result shown, back to the lobby
# (leave flag 0) and the log-out. Then the program is started again against the same running
# server, which serves the new log-in afresh: the same deal, the same two moves confirmed, and
# the result again; back to the lobby from the menu.
# E2E_SHOTS=<folder> keeps the lobby and results screenshots.
source "$(dirname "$0")/e2e_common.sh"
source "$(dirname "$0")/lobby_server.sh"
start_lobby_server --seed "$QUILVARINE_SEED" --moves 2 --pace 2 --seat-moves 3
password=Pw4xyz

pick_opening_moves

cat > "$script" <<SCRIPT
$(login_lines "$password")
wait-until log WFScreenInternetMenu::onLobbyState--> 1 open 30
text hello lobby
click left control gameDetailsDlg.send
after 10 screenshot $work/lobby.png
click left control netMenu.createNewGame
wait-until shows gameDetailsDlg.publish 10
click left control gameDetailsDlg.publish
wait-until log GameDetailsDlg::onBroadcastGameJoined--> player [$second_id] joined 30
click left control gameDetailsDlg.start
wait-until screen game 60
wait-until game play 60
wait-until idle 30
click left control gameScreen.chat
wait-until shows gameChatDlg.message 10
text good luck
key Enter
after 30 dump ui
wait-until idle 30
drag card $first_from $first_index to pile $first_to
wait-until idle 30
drag card $second_from $second_index to pile $second_to
wait-until game over 60
after 60 screenshot $work/results.png
click left control gameScreen.menu
wait-until shows gameScreen.quitToLobby 5
click left control gameScreen.quitToLobby
wait-until modal gameScreen.endGame 10
click left control button.ok
wait-until screen lobby 30
click left control netMenu.disconnect
wait-until shows button.ok 10
click left control button.ok
wait-until screen main-menu 30
close
SCRIPT

run_program
no_password() {
    local file
    for file in "$folder/settings" "$log" "$work/out"; do
        grep -q -F -- "$password" "$file" && fail "the password is in $file"
    done
    return 0
}
no_password
server_in_order "master: log-in" "lobby: log-in" "lobby: chat" "lobby: published" \
    "lobby: second player joined" "lobby: game 100 started, set-up sent" "lobby: table loaded" \
    "from $first_from to $first_to confirmed" "from $second_from to $second_to confirmed" \
    "lobby: result sent, 2 players" \
    "lobby: leave flag 0" "lobby: connection closed"
# The game chat: sent from the game screen's chat dialog, echoed back and shown on the table.
server_in_order "lobby: table loaded" "lobby: chat"
grep -q "Script dump: control \[ann : good luck\]" "$log" || fail "the game chat line is not shown"
grep -q "lobby: second player plays" "$work/servers.out" || fail "the second player never played"
grep -q "refused" "$work/servers.out" && fail "a move was refused: $(grep refused "$work/servers.out")"
expect_in_order "WFScreenInternetMenu::onEnter--> in the lobby" \
    "CLIGameInstance::layoutBoard--> 2 players" \
    "WFScreenGame::onQuitConfirmed--> leaving the game" \
    "WFScreenInternetMenu::onEnter--> in the lobby" \
    "WFScreenMainMenu::onDisconnected--> 3 in state 4" \
    "the loop ended with 0"
keep_shot "$work/lobby.png" lobby.png
keep_shot "$work/results.png" lobby-results.png

# The second start, as a player comes back for another game: the same log-in, game and moves.
first_lines=$(wc -l < "$work/servers.out")
cat > "$script" <<SCRIPT
$(login_lines "$password")
click left control netMenu.createNewGame
wait-until shows gameDetailsDlg.publish 10
click left control gameDetailsDlg.publish
wait-until log GameDetailsDlg::onBroadcastGameJoined--> player [$second_id] joined 30
click left control gameDetailsDlg.start
wait-until screen game 60
wait-until game play 60
wait-until idle 30
drag card $first_from $first_index to pile $first_to
wait-until idle 30
drag card $second_from $second_index to pile $second_to
wait-until game over 60
click left control gameScreen.menu
wait-until shows gameScreen.quitToLobby 5
click left control gameScreen.quitToLobby
wait-until modal gameScreen.endGame 10
click left control button.ok
wait-until screen lobby 30
close
SCRIPT
run_program
tail -n +"$((first_lines + 1))" "$work/servers.out" > "$work/second.out"
second_in_order() {
    local last=0 text line
    for text in "$@"; do
        line=$(grep -n -F -- "$text" "$work/second.out" | cut -d: -f1 |
            awk -v l="$last" '$1 > l' | head -1)
        [ -n "$line" ] || { cat "$work/servers.out"; fail "second game: no [$text] after $last"; }
        last=$line
    done
}
second_in_order "master: log-in" "lobby: afresh, the first deal again" "lobby: published" \
    "lobby: second player joined" "lobby: game 100 started, set-up sent" "lobby: table loaded" \
    "from $first_from to $first_to confirmed" "from $second_from to $second_to confirmed" \
    "lobby: result sent, 2 players" "lobby: leave flag 0"
grep -q "refused" "$work/second.out" && fail "second game: a move was refused"
expect_in_order "CLIGameInstance::layoutBoard--> 2 players" \
    "WFScreenGame::onQuitConfirmed--> leaving the game" \
    "WFScreenInternetMenu::onEnter--> in the lobby" "the loop ended with 0"
echo "lobby e2e: all checks passed"
