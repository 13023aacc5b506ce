#!/bin/bash
# A lobby server that gives a reason before it closes, against the loopback lobby server on
# 127.0.0.1: once the player is in the lobby the run asks the server to close the session as
# timed out (the disconnect reason 1, then the close); the player is back at the main menu with
# the timed-out box rather than the plain connection-lost one.
source "$(dirname "$0")/e2e_common.sh"
source "$(dirname "$0")/lobby_server.sh"
start_lobby_server --seed "$QUILVARINE_SEED"

# The server closes when this file appears: once the log shows the lobby entered.
(
    for _ in $(seq 1200); do
        grep -q -F "WFScreenInternetMenu::onEnter--> in the lobby" "$log" 2>/dev/null && break
        sleep 0.1
    done
    touch "$work/ports.close"
) &
e2e_cleanup_hooks+=("kill $! 2>/dev/null; wait $! 2>/dev/null")

cat > "$script" <<SCRIPT
$(login_lines)
wait-until modal cliGame.playerStateTimedOut 60
wait-until screen main-menu 10
expect shows mainMenu.sessionTimedOut
click left control button.ok
wait-until modal none 10
close
SCRIPT

run_program
server_in_order "lobby: log-in" "lobby: disconnect reason sent, connection closed" \
    "lobby: connection closed"
expect_in_order "WFScreenInternetMenu::onEnter--> in the lobby" \
    "WFScreenMainMenu::onDisconnected--> 0 in state 4" "the loop ended with 0"
grep -q "box \[Network Error\]" "$log" && fail "the plain connection-lost box came instead"
echo "lobby reason e2e: all checks passed"
