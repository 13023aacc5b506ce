# The input script's own hooks in the whole program: a wait for the main menu, a control
# clicked by its text key, a screenshot; at a table from the command line, a drag and a
# double click by card targets checked by pile conditions; then, in a second game, a drag
# off the thirteen pile checked by its score, and a failing check ends that run with exit
# code 3 and its log line.
source "$(dirname "$0")/e2e_common.sh"

shot=$work/menu.png
cat > "$script" <<SCRIPT
wait-until screen main-menu 60
wait-until idle 20
expect shows mainMenu.chooseGame
click left control mainMenu.options
after 10 wait-until idle 10
screenshot $shot
dump ui
after 2 quit 0
SCRIPT
run_program
[ -f "$shot" ] || fail "no menu screenshot"
[ "$(head -c 4 "$shot" | od -An -c | tr -d ' ')" = "211PNG" ] || fail "the screenshot is no PNG"
keep_shot "$shot" hooks-options.png
expect_in_order "Script dump: ui: screen main-menu" "Script dump: control [Options] enabled"
grep -q "Script line" "$log" && fail "a script line failed"

# The deal of seed 7: column 0's three of clubs goes onto column 5's four of hearts, column 6's
# ace of spades to a foundation by a double click.
shot=$work/table.png
cat > "$script" <<SCRIPT
wait-until game play 60
wait-until idle 30
expect pile 2:5:0 6 4:2
drag card 2:0:0 top to pile 2:5:0
wait-until idle 10
expect pile 2:5:0 7 3:3
expect pile 2:0:0 0
dclick card 2:6:0 -1
wait-until pile 3:0:0 1 1:4 10
wait-until idle 10
screenshot $shot
dump game
after 2 quit 0
SCRIPT
run_program --table --variant klondike --players 1 --seed 7
[ -f "$shot" ] || fail "no table screenshot"
keep_shot "$shot" hooks-table.png
expect_in_order "Script dump: game: state 5 (play)" "Script dump: pile 2:5:0 (7):" \
    "Script dump: pile 3:0:0 (1): 1:4"

# In 13 Do Daz Uzavud the thirteen pile's top card dragged onto an empty column leaves 12
# cards there and scores (14 - 12) x 300 + 50, the card scored after it has left. Then a
# check that does not hold ends the run through its quit path with exit code 3.
cat > "$script" <<SCRIPT
wait-until game play 60
wait-until idle 30
expect pile 2:0:0 0
drag card 6:0:0 top to pile 2:0:0
wait-until pile 2:0:0 1 10
expect score 0 650
expect pile 6:0:0 13
key a
SCRIPT
QUILVARINE_SCRIPT="$script" timeout "${E2E_TIMEOUT:-600}" \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$program" --table --variant thirteen --players 1 \
    --difficulty 2 --seed 7 > "$work/out" 2>&1
code=$?
[ "$code" -eq 3 ] || fail "a failed check gave exit $code, not 3"
expect_in_order "Script line 7: expect pile 6:0:0 13 failed: it holds 12 cards" \
    "the loop ended with 3"
echo "hooks e2e passed"
