# Sourced by the lobby e2e runs after e2e_common.sh: starts the loopback lobby server
# ($loopback_lobby) with the arguments given, its lines in $work/servers.out, stopped when the run
# ends, and points the program's settings and master port at it.
#   start_lobby_server ARGS...   sets master_port and second_id (the server's own player)
#   pick_opening_moves           sets first_from first_index first_to and second_...: two of the
#                                player's opening moves, as the server lists them
#   server_in_order TEXT...      each text on a server line after the one before
start_lobby_server() {
    "$loopback_lobby" "$work/ports" 280 "$@" > "$work/servers.out" 2>&1 &
    local pid=$!
    e2e_cleanup_hooks+=("kill $pid 2>/dev/null; wait $pid 2>/dev/null")
    local _
    for _ in $(seq 100); do
        [ -f "$work/ports" ] && break
        sleep 0.1
    done
    [ -f "$work/ports" ] || fail "the loopback lobby server wrote no ports"
    read -r master_port _ < "$work/ports"
    read -r _ _ _ _ second_id < <(grep "^lobby: seat ids" "$work/servers.out")
    [ -n "${second_id:-}" ] || fail "the loopback lobby server named no seats"
    printf '%s\n' 'masServerIP=127.0.0.1' 'timeMSIPLastUpdated=-1' >> "$folder/settings"
    export QUILVARINE_MASTER_PORT=$master_port
}

server_in_order() {
    local last=0 text line
    for text in "$@"; do
        line=$(grep -n -F -- "$text" "$work/servers.out" | cut -d: -f1 |
            awk -v l="$last" '$1 > l' | head -1)
        [ -n "$line" ] || { cat "$work/servers.out"; fail "no server line [$text] after line $last"; }
        last=$line
    done
}

# Two moves on piles apart from each other's: the one does not change the other.
pick_opening_moves() {
    read -r first_from first_index first_to second_from second_index second_to < <(
        sed -n 's/^lobby: seat 0 can move //p' "$work/servers.out" | awk '
            { from[NR] = $1; start[NR] = $2; to[NR] = $3 }
            END {
                for (a = 1; a <= NR; ++a) for (b = a + 1; b <= NR; ++b)
                    if (from[a] != from[b] && from[a] != to[b] && to[a] != from[b] &&
                        to[a] != to[b]) {
                        print from[a], start[a], to[a], from[b], start[b], to[b]; exit
                    }
            }')
    [ -n "${second_to:-}" ] || fail "no two separate opening moves in the deal"
}

# login_lines [PASSWORD]: the script lines from the main menu through the typed log-in into the
# loopback lobby.
login_lines() {
    cat <<LINES
wait-until screen main-menu 60
click left control mainMenu.internetGame
wait-until shows netLoginDlg.login 10
text ann
key Tab
text ${1:-Pw4xyz}
key Enter
wait-until shows netLoginDlg.pleaseChooseLobby 30
click left control netLoginDlg.enterLobby
wait-until screen lobby 30
LINES
}
