#!/bin/bash
# The internet lobby in the whole program under Xvfb, driven by scripted input, against the
# loopback master and lobby servers on 127.0.0.1: log in, enter the lobby, chat, create and
# publish a game in the details dialog, a second player joins and greets, Start opens the game
# screen, the player quits back to the lobby (leave flag 0) and the lobby shows the contents the
# server sent while the game ran.
# KEEP_SHOTS=<folder> keeps the screenshots as BMP files.
source "$(dirname "$0")/server_run_common.sh"
home=$work/home
folder=$home/quilvarine
log=$folder/QuilvarineLog1.txt
start_servers
write_settings "$folder"

# Main menu and login dialog; the lobby screen; the details dialog, centred in the window.
internet='100 331' enter_lobby='660 433'
chat_entry='300 286' create='450 628'
publish='556 212' start='651 212'

# The script waits on what it needs rather than on the frame rate: "file $home/<name>" lines
# come once the watcher below has made that file.
cat > "$home/script.txt" <<SCRIPT
loaded 60 move $internet
after 3 click left
after 7 text ann
after 2 key Tab
after 2 text Pw4xyz
after 2 key Enter
file $home/listed move $enter_lobby
after 3 click left
file $home/entered move $chat_entry
after 30 click left
after 3 text hello lobby
after 2 key Enter
after 20 move $create
after 3 click left
after 30 key F11
file $home/shot-1 move $publish
after 3 click left
file $home/joined key F11
file $home/shot-2 move $start
after 3 click left
file $home/contents key F11
file $home/shot-3 key Escape
after 10 key F11
file $home/shot-4 key Up
after 5 key Up
after 5 key Enter
after 20 key F11
file $home/shot-5 key Enter
file $home/back move $create
after 40 key F11
file $home/shot-6 close
SCRIPT

# watch: takes each screenshot away as shot-<n>.bmp (the program writes it whole under its
# final name, so a file that is there is complete), then makes the file shot-<n>; makes the
# other files from the log and the servers' lines.
watch() {
    local n=0
    while :; do
        if [ -f "$folder/QVScreenShot01.bmp" ]; then
            n=$((n + 1))
            mv "$folder/QVScreenShot01.bmp" "$work/shot-$n.bmp"
            touch "$home/shot-$n"
        fi
        mark "$home/listed" "NetLoginDlg::showLobbyList--> 1 lobbies" "$log" 1
        mark "$home/entered" "WFScreenInternetMenu::onEnter--> in the lobby" "$log" 1
        mark "$home/joined" "GameDetailsDlg::onBroadcastGameJoined--> player" "$log" 2
        mark "$home/contents" "lobby: contents sent" "$work/servers.out" 1
        mark "$home/back" "WFScreenInternetMenu::onEnter--> in the lobby" "$log" 2
        sleep 0.05
    done
}
watch &
watcher=$!

run_program "$home" "$home/script.txt"
code=$?
kill "$watcher" 2>/dev/null
wait "$watcher" 2>/dev/null
watcher=
[ "$code" -eq 0 ] || fail "exit $code: $(tail -5 "$home/out")"
if [ -n "${KEEP_SHOTS:-}" ]; then
    cp "$work"/shot-*.bmp "$KEEP_SHOTS/" 2>/dev/null
fi

no_secret Pw4xyz "$log" "$folder/settings" "$home/out"
in_order "$work/servers.out" "master: log-in" "lobby: log-in" "lobby: chat" "lobby: published" \
    "lobby: second player joined" "lobby: game 100 started, set-up sent" "lobby: table loaded" \
    "lobby: contents sent" "lobby: leave flag 0"
in_order "$log" "WFScreenInternetMenu::onEnter--> in the lobby" \
    "WFScreenInternetMenu::onLobbyState--> 1 open, 2 in the lobby, 0 running" \
    "GameDetailsDlg::onBroadcastGameJoined--> player" \
    "GameDetailsDlg::onBroadcastGameJoined--> player" \
    "CLIGameInstance::layoutBoard--> 2 players" \
    "WFScreenGame::onQuitConfirmed--> leaving the game" \
    "WFScreenInternetMenu::onEnter--> in the lobby" \
    "WFScreenInternetMenu::onLobbyState--> 2 open, 2 in the lobby, 1 running" \
    "the loop ended with 0"
[ -f "$work/shot-6.bmp" ] || fail "no screenshot of the lobby after the game"
echo "lobby run: all checks passed"
