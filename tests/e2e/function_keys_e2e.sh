#!/bin/bash
# The application's function keys in the whole program: F8 leaves full screen for the window the
# player had (its saved size, the full-screen box and the setting following), both from the
# options panel's box and from a full-screen start; F3 shows the white fade over the menu.
source "$(dirname "$0")/e2e_common.sh"
probe=$(dirname "$program")/qv_pixel_probe

# Runs the script, which leaves full screen by F8, and checks the road: full screen, the
# toggle, the window's own size drawn straight into the window, the box shown clear.
expect_window_again() {
    run_program
    grep -q "Script line" "$log" && fail "a script line failed"
    expect_in_order "GlBackend::reset--> 1024x768" "Toggling full screen..." \
        "GlBackend::reset--> ${W}x${H}, drawn in the window" \
        "Script dump: control [] labelled optionsDlg.fullscreen unchecked"
}

# From a window: the options panel's box goes to full screen, F8 comes back with the panel
# still open; its box follows at once and the window gets its size again.
cat > "$script" <<SCRIPT
wait-until screen main-menu 60
wait-until idle 20
click left control mainMenu.options
after 10 wait-until idle 10
click left control optionsDlg.fullscreen
after 10 wait-until setting cfgIsFullscreen 1 10
key F8
after 10 wait-until setting cfgIsFullscreen 0 10
dump ui
after 2 quit 0
SCRIPT
expect_window_again

# A start in full screen: F8 opens the window of the saved placement and the next start opens
# in it; the options panel, opened afterwards, shows the box clear.
echo "cfgIsFullscreen=1" >> "$folder/settings"
cat > "$script" <<SCRIPT
wait-until screen main-menu 60
wait-until idle 20
key F8
after 10 wait-until setting cfgIsFullscreen 0 10
expect setting cfgRestoreWindowWidth $W
click left control mainMenu.options
after 10 wait-until idle 10
dump ui
after 2 quit 0
SCRIPT
expect_window_again
grep -q "^cfgIsFullscreen=0$" "$folder/settings" || fail "full screen still set for the next start"

# F3: the menu fades in from white over five seconds; a tenth of a second in, a dark menu
# button is nearly white, and once the fade is over it is dark again.
cat > "$script" <<SCRIPT
wait-until screen main-menu 60
wait-until idle 20
screenshot $work/before.png
key F3
after 3 screenshot $work/fading.png
after 180 screenshot $work/after.png
after 2 quit 0
SCRIPT
run_program
grep -q "Script line" "$log" && fail "a script line failed"
for shot in before fading after; do
    [ -f "$work/$shot.png" ] || fail "no $shot screenshot"
done
brightness() {  # the smallest of the three channels of a pixel
    local rgb
    rgb=$("$probe" "$1" "$2" "$3") || fail "no pixel at $2,$3 of $1"
    printf '%d\n' "0x${rgb:0:2}" "0x${rgb:2:2}" "0x${rgb:4:2}" | sort -n | head -1
}
x=250 y=290
[ "$(brightness "$work/before.png" $x $y)" -lt 200 ] || fail "the probed pixel is light already"
[ "$(brightness "$work/fading.png" $x $y)" -ge 235 ] ||
    fail "no white fade after F3: $("$probe" "$work/fading.png" $x $y)"
[ "$(brightness "$work/after.png" $x $y)" -lt 200 ] ||
    fail "the white stays after the fade: $("$probe" "$work/after.png" $x $y)"
echo "function keys e2e passed"
