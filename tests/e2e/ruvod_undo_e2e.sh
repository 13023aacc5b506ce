# Ruvod Adad alone at a table: three cards from the frog columns to the middle piles take the
# player to square 4, the frog with it; the undo box, answered with Enter, takes the last card
# back, and the table laid out again stands the frog at once on square 3, where the score is.
# The same card played again hops it on to square 4.
source "$(dirname "$0")/e2e_common.sh"

shot=$work/ruvod-undo.png
cat > "$script" <<SCRIPT
wait-until game play 60
wait-until idle 30
drag card 2:6:0 top to pile 11:1:0
wait-until idle 10
drag card 2:4:0 top to pile 11:1:0
wait-until idle 10
drag card 2:0:0 top to pile 11:2:0
wait-until idle 10
wait-until frog 0 4 10
click left control gameScreen.undo
wait-until modal gameScreen.undo 5
key Enter
wait-until modal none 5
wait-until idle 30
expect frog 0 3
screenshot $shot
dump game
drag card 2:0:0 top to pile 11:2:0
wait-until idle 10
wait-until frog 0 4 10
after 1 quit 0
SCRIPT
run_program --table --variant ruvod --players 1 --seed 7
[ -f "$shot" ] || fail "no table screenshot"
keep_shot "$shot" ruvod-undo.png
expect_in_order "CLIGameInstance::undoMove--> undo 1 of" \
    "Script dump: player 0 [Player]: 699 points, 0 wins, square 3, frog on 3 at level 0"
grep -q "Script line" "$log" && fail "a script line failed"
echo "ruvod undo e2e: the frog stands on the square the undo left, and hops on from there"
