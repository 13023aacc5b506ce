#!/bin/bash
# The login panel as a player meets it, against the loopback master server on 127.0.0.1: the
# login, account and reminder pages with their refusals and the server's answers, the three
# documents, and a log-in whose progress box waits for the server and then lists the lobbies.
# A second start, with nothing listening, gets the boxes of connections that could not be
# made. The typed password reaches neither the settings nor the log.
source "$(dirname "$0")/e2e_common.sh"

# The master server of the log-in runs is built beside the lobby's.
master=$(dirname "$loopback_lobby")/qv_loopback_master
server_pid=
watcher_pid=
e2e_cleanup_hooks+=('[ -n "$watcher_pid" ] && kill "$watcher_pid" 2>/dev/null'
    '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null')
"$master" "$work/ports" 300 > "$work/servers.out" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
    [ -f "$work/ports" ] && break
    sleep 0.1
done
[ -f "$work/ports" ] || fail "the loopback master wrote no ports"
read -r master_port _ < "$work/ports"
printf '%s\n' masServerIP=127.0.0.1 timeMSIPLastUpdated=-1 >> "$folder/settings"
export QUILVARINE_MASTER_PORT=$master_port

# The server holds the slow log-in's answer until the script has taken its picture of the
# progress box.
(
    while [ ! -f "$work/progress.png" ]; do sleep 0.05; done
    touch "$work/ports.release"
) &
watcher_pid=$!

cat > "$script" <<EOF
wait-until screen main-menu 120
wait-until idle 30
click left control mainMenu.internetGame
wait-until shows netLoginDlg.internetLogin 5
click left control netLoginDlg.login
wait-until modal netLoginDlg.loginError 5
expect shows netLoginDlg.enterUsername
click left control button.ok
wait-until modal none 5

click left control netLoginDlg.termsOfService
wait-until modal netLoginDlg.termsOfService 5
click left control textInfoDlg.close
wait-until modal none 5
click left control netLoginDlg.privacyPolicy
wait-until modal netLoginDlg.privacyPolicy 5
click left control textInfoDlg.close
wait-until modal none 5

click left control netLoginDlg.createNewAccount
wait-until shows netLoginDlg.confirmPassword 5
click left control netLoginDlg.guidelines
wait-until modal netLoginDlg.guidelines 5
click left control textInfoDlg.close
wait-until modal none 5
click left control netLoginDlg.create
wait-until modal netLoginDlg.createAccountError 5
expect shows netLoginDlg.enterUsername
click left control button.ok
wait-until modal none 5
text newcomer
key Tab
text Pw4xyz
key Tab
text Pw4xyz
key Tab
text new@example.org
click left control netLoginDlg.create
wait-until modal mainMenu.accountCreation 30
expect shows mainMenu.accountCreationDone
click left control button.ok
wait-until modal mainMenu.accountCreated 5
expect shows mainMenu.accountCreatedLogin
click left control button.ok
wait-until modal none 5
wait-until shows netLoginDlg.forgotPassword 5

click left control netLoginDlg.forgotPassword
wait-until shows netLoginDlg.passwordReminder 5
text nobody.example.org
click left control button.ok
wait-until modal netLoginDlg.passwordReminderError 5
expect shows netLoginDlg.enterValidEmail
click left control button.ok
wait-until modal none 5
click left control button.cancel
wait-until shows netLoginDlg.internetLogin 5
click left control netLoginDlg.forgotPassword
wait-until shows netLoginDlg.passwordReminder 5
text somebody@example.org
click left control button.ok
wait-until modal netLoginDlg.passwordReminder 30
expect shows mainMenu.pwReminderSent
click left control button.ok
wait-until modal none 5
wait-until shows netLoginDlg.internetLogin 5

text slowann
key Tab
text Pw4xyz
key Enter
wait-until log WFScreenMainMenu--> progress shown 10
dump ui
screenshot $work/progress.png
wait-until shows netLoginDlg.chooseLobby 60
expect shows netLoginDlg.pleaseChooseLobby
expect shows netLoginDlg.enterLobby
click left control button.cancel
wait-until shows mainMenu.internetGame 5
click left control mainMenu.exit
EOF
run_program
expect_in_order "WFScreenMainMenu--> selection 9" "NetLoginDlg--> refused: netLoginDlg.enterUsername" \
    "NetLoginDlg--> refused: netLoginDlg.enterUsername" "WFScreenMainMenu--> progress shown" \
    "NetLoginDlg--> refused: netLoginDlg.enterValidEmail" "WFScreenMainMenu--> progress shown" \
    "NetLoginDlg::showLobbyList--> 2 lobbies" "the loop ended with 0"
grep -q "master: mode 3 user \[newcomer\]" "$work/servers.out" || fail "no account request"
grep -q "master: mode 2 user \[slowann\]" "$work/servers.out" || fail "no log-in reached the server"
for file in "$log" "$folder/settings" "$work/out" "$work/servers.out"; do
    grep -q "Pw4xyz" "$file" && fail "the password is in $file"
done

# Nothing listens on the master's port now: a log-in and an account request each get the box
# of a connection that could not be made.
kill "$server_pid" 2>/dev/null
wait "$server_pid" 2>/dev/null
server_pid=
cat > "$script" <<EOF
wait-until screen main-menu 120
wait-until idle 30
click left control mainMenu.internetGame
wait-until shows netLoginDlg.internetLogin 5
key Tab
text x
key Enter
wait-until log NetLoginDlg::showConnectError--> 30
key Enter
wait-until modal none 5
click left control netLoginDlg.createNewAccount
wait-until shows netLoginDlg.confirmPassword 5
text newcomer
key Tab
text Pw4xyz
key Tab
text Pw4xyz
key Tab
text new@example.org
click left control netLoginDlg.create
wait-until modal mainmenu.couldNotConnect 30
click left control button.ok
wait-until modal none 5
click left control mainMenu.exit
EOF
run_program
expect_in_order "NetLoginDlg::showConnectError-->" "WFScreenMainMenu--> box" "the loop ended with 0"
echo "login e2e: every page, its refusals and the server's answers"
