#!/bin/bash
# The drawing driver runs out of memory after the load (QUILVARINE_FAKE_GL_OOM stands in for
# a tight address space, which the sanitizers do not allow): the program logs why, shows the
# box that says so and ends through its close with exit code 0, drawing nothing more.
source "$(dirname "$0")/e2e_common.sh"

cat > "$script" <<EOF
wait-until screen main-menu 120
wait-until idle 30
after 600 click left control mainMenu.exit
EOF

QUILVARINE_FAKE_GL_OOM=3000 run_program
expect_in_order "loading screen state 4" "OpenGL is out of memory; nothing more is drawn" \
    "the drawing device is out of memory; ending" \
    "Message box [Quilvarine] There is not enough video memory" \
    "Error rendering, quiting" "MsgProc WM_CLOSE received" "the loop ended with 0"
! grep -q "selection 10" "$log" || fail "the run went on to the exit button"
oom=$(grep -c "OpenGL is out of memory" "$log")
[ "$oom" -eq 1 ] || fail "out of memory logged $oom times"
echo "gl memory e2e: out of memory ends the program with its box and exit code 0"
