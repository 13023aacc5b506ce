# Shared by the e2e runs (sourced by each *_e2e.sh with the arguments CTest gives it): a scratch
# home with its settings, the fixed seed and frame step, the program under its own Xvfb with
# $script as its input, and checks of its log.
#   $1 program  $2 leak checker suppressions  $3 loopback lobby server  $4 data folder
#   $5 source tree
set -u
program=$1
suppressions=$2
loopback_lobby=$3
data_folder=$4
source_tree=$5
work=$(mktemp -d)
home=$work/home
folder=$home/quilvarine
log=$folder/QuilvarineLog1.txt
script=$work/script.txt
mkdir -p "$folder"
e2e_cleanup_hooks=()
e2e_cleanup() {
    local hook
    for hook in "${e2e_cleanup_hooks[@]}"; do eval "$hook"; done
    [ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap e2e_cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -f "$log" ] && tail -40 "$log"
    exit 1
}

# The drawing area the window is asked for: the smallest the game allows, which keeps the
# software renderer's frames cheap.
W=${E2E_WIDTH:-935}
H=${E2E_HEIGHT:-690}
printf '%s\n' "cfgWindowWidth=$W" "cfgWindowHeight=$H" > "$folder/settings"

export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=1 SDL_AUDIODRIVER=dummy QUILVARINE_HEADLESS=1
# Nothing written outside the scratch home, no cache writer left busy at exit.
export MESA_SHADER_CACHE_DISABLE=true
export LSAN_OPTIONS=suppressions=$suppressions
export QUILVARINE_HOME=$home QUILVARINE_SEED=${E2E_SEED:-7} QUILVARINE_FIXED_STEP=0.0333333

# run_program ARGS...: the program with $script as its input under its own X server; fails
# unless it ends with 0 within the time-out (seconds, E2E_TIMEOUT, 600 when unset). A script
# the program refuses (it would start without one and wait for the time-out) fails at once.
run_program() {
    # Its own process group, so that a refusal stops the program and its X server together.
    QUILVARINE_SCRIPT="$script" setsid timeout "${E2E_TIMEOUT:-600}" \
        xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$@" > "$work/out" 2>&1 &
    local pid=$! refused
    while kill -0 "$pid" 2>/dev/null; do
        if refused=$(grep -h "MessagePump::loadScript" "$log" 2>/dev/null); then
            kill -- -"$pid"
            wait "$pid"
            fail "the script was not played: $refused"
        fi
        sleep 1
    done
    wait "$pid"
    local code=$?
    [ "$code" -eq 0 ] || fail "program exit $code: $(tail -5 "$work/out")"
}

# expect_in_order TEXT...: each text on a log line after the line of the one before.
expect_in_order() {
    local last=0 text line
    for text in "$@"; do
        line=$(grep -n -F -- "$text" "$log" | cut -d: -f1 | awk -v l="$last" '$1 > l' | head -1)
        [ -n "$line" ] || fail "no log line [$text] after line $last"
        last=$line
    done
}

# keep_shot FILE NAME: with E2E_SHOTS=<folder> set, keeps a screenshot the run took under NAME.
keep_shot() {
    [ -n "${E2E_SHOTS:-}" ] || return 0
    mkdir -p "$E2E_SHOTS" && cp "$1" "$E2E_SHOTS/$2"
}
