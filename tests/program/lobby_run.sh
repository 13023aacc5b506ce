#!/bin/bash
# The internet lobby in the whole program under Xvfb, driven by scripted input, against the
# loopback master and lobby servers on 127.0.0.1: log in, enter the lobby, chat, create and
# publish a game in the details dialog, a second player joins and greets, Start opens the game
# screen, the player quits back to the lobby (leave flag 0) and the lobby shows the contents the
# server sent while the game ran.
# KEEP_SHOTS=<folder> keeps the screenshots as BMP files.
set -u
program=$1
servers=$2
suppressions=$3
work=$(mktemp -d)
server_pid=
watcher=
cleanup() {
    [ -n "$watcher" ] && kill "$watcher" 2>/dev/null && wait "$watcher" 2>/dev/null
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
home=$work/home
folder=$home/quilvarine
log=$folder/QuilvarineLog1.txt
fail() {
    echo "FAIL: $*"
    [ -f "$log" ] && tail -30 "$log"
    [ -f "$work/servers.out" ] && cat "$work/servers.out"
    exit 1
}

export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy QUILVARINE_HEADLESS=1
export MESA_SHADER_CACHE_DISABLE=true
export LSAN_OPTIONS=suppressions=$suppressions

"$servers" "$work/ports" 290 > "$work/servers.out" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
    [ -f "$work/ports" ] && break
    sleep 0.1
done
[ -f "$work/ports" ] || fail "the loopback servers wrote no ports"
read -r master_port _ < "$work/ports"

mkdir -p "$folder"
printf '%s\n' 'masServerIP=127.0.0.1' 'timeMSIPLastUpdated=-1' 'cfgWindowWidth=935' \
    'cfgWindowHeight=690' > "$folder/settings"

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
count() {
    local c
    c=$(grep -c -F -- "$1" "$2" 2>/dev/null)
    echo "${c:-0}"
}
mark() { [ -f "$home/$1" ] || [ "$(count "$2" "$3")" -lt "$4" ] || touch "$home/$1"; }
watch() {
    local n=0
    while :; do
        if [ -f "$folder/QVScreenShot01.bmp" ]; then
            n=$((n + 1))
            mv "$folder/QVScreenShot01.bmp" "$work/shot-$n.bmp"
            touch "$home/shot-$n"
        fi
        mark listed "NetLoginDlg::showLobbyList--> 1 lobbies" "$log" 1
        mark entered "WFScreenInternetMenu::onEnter--> in the lobby" "$log" 1
        mark joined "GameDetailsDlg::onBroadcastGameJoined--> player" "$log" 2
        mark contents "lobby: contents sent" "$work/servers.out" 1
        mark back "WFScreenInternetMenu::onEnter--> in the lobby" "$log" 2
        sleep 0.05
    done
}
watch &
watcher=$!

env QUILVARINE_HOME="$home" QUILVARINE_SCRIPT="$home/script.txt" \
    QUILVARINE_MASTER_PORT="$master_port" \
    timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" "$program" > "$home/out" 2>&1
code=$?
kill "$watcher" 2>/dev/null
wait "$watcher" 2>/dev/null
watcher=
[ "$code" -eq 0 ] || fail "exit $code: $(tail -5 "$home/out")"
if [ -n "${KEEP_SHOTS:-}" ]; then
    cp "$work"/shot-*.bmp "$KEEP_SHOTS/" 2>/dev/null
fi

for file in "$log" "$folder/settings" "$home/out"; do
    grep -q "Pw4xyz" "$file" && fail "the password is in $file"
done
last=0
for text in "master: log-in" "lobby: log-in" "lobby: chat" "lobby: published" \
    "lobby: second player joined" "lobby: game 100 started, set-up sent" "lobby: table loaded" \
    "lobby: contents sent" "lobby: leave flag 0"; do
    line=$(grep -n -F -- "$text" "$work/servers.out" | cut -d: -f1 | awk -v l="$last" '$1 > l' |
        head -1)
    [ -n "$line" ] || fail "no server line [$text] after line $last"
    last=$line
done
last=0
for text in "WFScreenInternetMenu::onEnter--> in the lobby" \
    "WFScreenInternetMenu::onLobbyState--> 1 open, 2 in the lobby, 0 running" \
    "GameDetailsDlg::onBroadcastGameJoined--> player" \
    "GameDetailsDlg::onBroadcastGameJoined--> player" \
    "CLIGameInstance::layoutBoard--> 2 players" \
    "WFScreenGame::onQuitConfirmed--> leaving the game" \
    "WFScreenInternetMenu::onEnter--> in the lobby" \
    "WFScreenInternetMenu::onLobbyState--> 2 open, 2 in the lobby, 1 running" \
    "the loop ended with 0"; do
    line=$(grep -n -F -- "$text" "$log" | cut -d: -f1 | awk -v l="$last" '$1 > l' | head -1)
    [ -n "$line" ] || fail "no log line [$text] after line $last"
    last=$line
done
[ -f "$work/shot-6.bmp" ] || fail "no screenshot of the lobby after the game"
echo "lobby run: all checks passed"
