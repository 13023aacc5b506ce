#!/bin/bash
# Mouse play at the table under Xvfb: scripted input clicks the stock, drags the ace of spades
# onto a foundation and the three of clubs onto the four of hearts, then double-clicks the
# card the ace uncovered. The pixels are the table points projected through the camera's
# first view. The log must show the deal and both drops as the local player's moves; the last
# frame is saved as a screenshot (KEEP=1 keeps it).
set -u
source "$(dirname "$0")/table_common.sh"
stock=$(pixel -450 26 20)
ace=$(pixel 190 10 -130)        # column 6's top card
uncovered=$(pixel 190 9 -125)   # the card below it, turned up once the ace has gone
home=$(pixel 10 9 7)            # the second foundation
three=$(pixel -350 3 -100)      # column 0's only card
four=$(pixel 100 8 -125)        # column 5's top card
cat > "$work/script.txt" <<EOF
loaded 300 move $stock
loaded 302 click left
loaded 320 move $ace
loaded 322 press left
loaded 325 move $(pixel 120 30 -80)
loaded 328 move $(pixel 40 30 -10)
loaded 331 move $home
loaded 336 release left
loaded 350 move $three
loaded 352 press left
loaded 355 move $(pixel -100 30 -110)
loaded 358 move $four
loaded 363 release left
loaded 380 move $uncovered
loaded 382 click left
loaded 383 click left
loaded 400 key F11
loaded 410 close
EOF

run_table --variant klondike --players 2 --seed 7

# The two drops may land in either order: the ace waits while the computer player's flight
# touches the foundations.
for drop in "local move of 1 cards, pile 2/6 to 3/" "local move of 1 cards, pile 2/0 to 2/5"; do
    expect_in_order "layoutBoard--> 2 players" "local move of 3 cards, pile 1/0 to 4/0" "$drop" \
        "WM_CLOSE received" "the loop ended with 0"
done
[ -f "$work/quilvarine/QVScreenShot01.bmp" ] || fail "no screenshot"
echo "table moves: the deal and both drops were played with the mouse"
