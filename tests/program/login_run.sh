#!/bin/bash
# The login dialog in the whole program under Xvfb, driven by scripted input, against the
# loopback master and lobby servers on 127.0.0.1: "Internet game" shows the login page; Log In
# with empty fields is refused; the account page opens and cancels back; a log-in shows the
# progress box, then the lobby list; Enter connects to the lobby server. No browser is opened
# and the typed password reaches neither the settings, the log nor the screen.
# KEEP_SHOTS=<folder> keeps the screenshots as BMP files.
source "$(dirname "$0")/server_run_common.sh"
start_servers

# pixel FILE X Y: the colour (RRGGBB) of a 24-bit bottom-up BMP's pixel.
pixel() {
    local w h row off
    w=$(od -An -t u4 -j 18 -N 4 "$1" | tr -d ' ')
    h=$(od -An -t d4 -j 22 -N 4 "$1" | tr -d ' ')
    row=$(( (w * 3 + 3) / 4 * 4 ))
    off=$(( 54 + (h - 1 - $3) * row + $2 * 3 ))
    od -An -t x1 -j "$off" -N 3 "$1" | awk '{print $3 $2 $1}'
}

# The dialog spans (324, 200) to (774, 450): its buttons sit from 422 to 445 down.
internet='100 331' new_account='393 433' enter_lobby='660 433'
# The runs wait on what they need rather than on the frame rate: "file <home>/shot-<n>" comes
# once the n-th screenshot was taken away, "file <home>/listed" once the log shows the lobby
# list, "file <home>/entered" once the lobby screen was entered (see watch below).
# The first run: the login page, Enter on the empty fields (refused), Enter on the box's OK,
# then the account page.
first() {
    printf '%s\n' "loaded 60 move $internet" "after 3 click left" "after 17 key F11" \
        "file $1/shot-1 key Enter" "after 15 key F11" "file $1/shot-2 key Enter" \
        "after 5 move $new_account" "after 3 click left" "after 15 key F11" "file $1/shot-3 close"
}
# The second logs in by keyboard; the server holds its answer until the progress box was
# taken, the lobby list comes, and the first lobby is entered.
second() {
    printf '%s\n' "loaded 60 move $internet" "after 3 click left" "after 7 text slowann" \
        "after 2 key Tab" "after 2 text Pw4xyz" "after 2 key Enter" "after 9 key F11" \
        "file $1/listed key F11" "file $1/shot-2 move $enter_lobby" \
        "after 3 click left" "file $1/entered move $enter_lobby" "after 30 key F11" \
        "file $1/shot-3 close"
}

# watch NAME HOME RELEASE: takes each screenshot away as NAME-<n>.bmp (the program writes it
# whole under its final name, so a file that is there is complete) and then makes the file
# shot-<n>; makes "listed" and "entered" from the log; after the first shot it makes RELEASE
# (when given) to let the server answer.
watch() {
    local name=$1 home=$2 release=$3
    local folder=$home/quilvarine
    local n=0
    while :; do
        if [ -f "$folder/QVScreenShot01.bmp" ]; then
            n=$((n + 1))
            mv "$folder/QVScreenShot01.bmp" "$work/$name-$n.bmp"
            touch "$home/shot-$n"
            [ "$n" -eq 1 ] && [ -n "$release" ] && touch "$release"
        fi
        mark "$home/listed" "NetLoginDlg::showLobbyList--> 2 lobbies" "$folder/QuilvarineLog1.txt" 1
        mark "$home/entered" "WFScreenInternetMenu::onEnter--> in the lobby" \
            "$folder/QuilvarineLog1.txt" 1
        sleep 0.05
    done
}

# run NAME SCRIPT [RELEASE]: one run in its own home. Sets log.
run() {
    local name=$1
    local home=$work/$name
    local folder=$home/quilvarine
    write_settings "$folder"
    "$2" "$home" > "$home/script.txt"
    watch "$name" "$home" "${3:-}" &
    watcher=$!
    run_program "$home" "$home/script.txt"
    local code=$?
    kill "$watcher" 2>/dev/null
    wait "$watcher" 2>/dev/null
    watcher=
    log=$folder/QuilvarineLog1.txt
    [ "$code" -eq 0 ] || fail "$name run exit $code: $(tail -5 "$home/out")"
    no_secret Pw4xyz "$log" "$folder/settings" "$home/out"
    grep -q "openWebPage\|web page" "$log" && fail "a web page was opened"
    if [ -n "${KEEP_SHOTS:-}" ]; then
        cp "$work/$name"-*.bmp "$KEEP_SHOTS/" 2>/dev/null
    fi
}

run pages first
grep -q "selection 9" "$log" || fail "Internet game was not chosen"
grep -q "NetLoginDlg--> refused: netLoginDlg.enterUsername" "$log" || fail "the empty log-in passed"
[ -f "$work/pages-3.bmp" ] || fail "no screenshot of the account page"
# The login page: the title band and the grey body of the dialog.
shot=$work/pages-1.bmp
[ "$(pixel "$shot" 700 190)" = 004966 ] || fail "no title band: $(pixel "$shot" 700 190)"
[ "$(pixel "$shot" 700 380)" = c1c1c1 ] || fail "no dialog body: $(pixel "$shot" 700 380)"

run lobby second "$work/ports.release"
grep -q "master: mode 2 user \[slowann\]" "$work/servers.out" || fail "no log-in reached the server"
grep -q "WFScreenMainMenu--> progress shown" "$log" || fail "no progress box"
grep -q "NetLoginDlg::showLobbyList--> 2 lobbies" "$log" || fail "no lobby list"
grep -q "lobby: mode 4 user \[slowann\]" "$work/servers.out" || fail "the lobby was not entered"
[ -f "$work/lobby-3.bmp" ] || fail "no screenshot after entering the lobby"

echo "login runs: all checks passed"
