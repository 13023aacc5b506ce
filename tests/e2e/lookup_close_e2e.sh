#!/bin/bash
# A close while the master server's name is looked up and the name service hangs (no cached
# address; QUILVARINE_HOLD_LOOKUP holds the look-up for almost ten minutes): the close gives the
# look-up up instead of waiting for it, and the program ends with exit code 0 and nothing for
# the sanitizers to report, long before the look-up would have returned.
source "$(dirname "$0")/e2e_common.sh"

cat > "$script" <<EOF
wait-until screen main-menu 120
wait-until idle 30
click left control mainMenu.internetGame
wait-until shows netLoginDlg.internetLogin 5
text ann
key Tab
text Pw4xyz
key Enter
wait-until log WFScreenMainMenu--> progress shown 10
after 30 close
EOF

start=$(date +%s)
QUILVARINE_HOLD_LOOKUP=590000 E2E_TIMEOUT=120 run_program
expect_in_order "master-server look-ups held for 590000 ms" "WFScreenMainMenu--> progress shown" \
    "MsgProc WM_CLOSE received" "look-up of [master1.quilvarine.example] abandoned" \
    "the look-up was given up" "the loop ended with 0"
! grep -q "did not end within" "$log" || fail "the worker was left running"
took=$(($(date +%s) - start))
[ "$took" -lt 100 ] || fail "the close took $took s"
echo "lookup close e2e: a close during a hanging look-up ends at once with exit code 0"
