#!/bin/bash
# A hostile lobby server, against the loopback lobby server on 127.0.0.1: once the player has
# said something in the lobby it floods the connection, as fast as TCP takes them, with players
# entering, then games announced for 255 players, then the players' joins to those games (255 to
# each), then lobby chat lines of the greatest length a frame holds, and never stops by itself.
# Both lists stop growing at their caps, each with its log line, and each game's limit is read as
# four seats, so that the joins fill no game beyond four; the lobby goes on drawing through the
# chat flood (300 frames pass while it runs), and the player can still leave through Disconnect
# and its question, which is what ends the flood.
source "$(dirname "$0")/e2e_common.sh"
source "$(dirname "$0")/lobby_server.sh"
start_lobby_server --seed "$QUILVARINE_SEED" --flood players,games,joins,chat --flood-each 2500 \
    --flood-seats 255

cat > "$script" <<SCRIPT
$(login_lines)
wait-until log WFScreenInternetMenu::onLobbyState--> 1 open 30
text let it rain
key Enter
wait-until log WFScreenInternetMenu::onPlayerEnteredLobby--> the lobby keeps at most 2000 players; 120
wait-until log WFScreenInternetMenu::onGameAnnounced--> the lobby keeps at most 2000 games; 120
after 300 screenshot $work/flood.png
click left control netMenu.disconnect
wait-until modal neMenu.promptDisconnectTitle 30
click left control button.ok
wait-until screen main-menu 60
close
SCRIPT

run_program
server_in_order "lobby: log-in" "lobby: flood of players begins" "lobby: flood of games begins" \
    "lobby: flood of joins begins" "lobby: flood of chat begins" \
    "lobby: flood ended, the connection closed"
# The lobby holds two players and one game when the flood's ids begin at 100000: the 1999th
# player and the 2000th game of the flood are the first refused.
expect_in_order "WFScreenInternetMenu::onEnter--> in the lobby" \
    "the lobby keeps at most 2000 players; player [101998] dropped, 1 dropped so far" \
    "game [102500] came with a limit of 255 players; read as 4" \
    "the lobby keeps at most 2000 games; game [104499] dropped, 1 dropped so far" \
    "WFScreenMainMenu::onDisconnected--> 3 in state 4" \
    "the loop ended with 0"
keep_shot "$work/flood.png" lobby-flood.png
echo "lobby flood e2e: all checks passed"
