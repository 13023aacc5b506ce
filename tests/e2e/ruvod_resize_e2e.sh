# Ruvod Adad with four computer players at Hard: while their frogs hop, the window is resized
# through the window system again and again, each time dropping and restoring the table's device
# objects. A frog in the air lands where it was going, so every frog then stands at rest on its
# player's square, one to a level, and the table drawn at the last size shows them.
source "$(dirname "$0")/e2e_common.sh"
probe=$(dirname "$program")/qv_pixel_probe

shot=$work/ruvod-resize.png
resizes=40
{
    echo "wait-until game play 60"
    for _ in $(seq "$resizes"); do
        echo "after 4 resize 1024 740"
        echo "dump game"
        echo "after 4 resize $W $H"
        echo "dump game"
    done
    echo "after 4 resize 1100 800"
    echo "wait-until frogs 20"
    echo "dump game"
    echo "screenshot $shot"
    echo "after 1 quit 0"
} > "$script"
run_program --table --variant ruvod --players 4 --difficulty 3 --seed 21
grep -q "Script line" "$log" && fail "a script line failed"
[ -f "$shot" ] || fail "no table screenshot"
keep_shot "$shot" ruvod-resize.png
"$probe" "$shot" 1099 799 > /dev/null || fail "the last frame is not drawn at 1100 x 800"
reset_count=$(grep -c "GlBackend::reset--> 1024x740" "$log")
[ "$reset_count" -ge "$resizes" ] || fail "only $reset_count resets to 1024 x 740 for $resizes resizes"
grep -q "Script dump: player .*frog in the air" "$log" ||
    fail "no resize came while a frog was in the air"
echo "ruvod resize e2e: $reset_count resizes while the frogs hopped, every frog at rest after"
