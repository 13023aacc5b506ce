# Shared by the whole-program runs against the loopback servers (sourced by login_run.sh and
# lobby_run.sh with the arguments CTest gives: the program, the servers, the leak checker's
# suppressions): a scratch folder, the servers started and their ports read, the settings that
# pin the master server to them, the program under its own Xvfb, and the checks of the logs.
# KEEP=1 keeps the scratch folder.
set -u
program=$1
servers=$2
suppressions=$3
work=$(mktemp -d)
server_pid=
watcher=
log=
cleanup() {
    [ -n "$watcher" ] && kill "$watcher" 2>/dev/null && wait "$watcher" 2>/dev/null
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -n "$log" ] && [ -f "$log" ] && tail -30 "$log"
    [ -f "$work/servers.out" ] && cat "$work/servers.out"
    exit 1
}

export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy QUILVARINE_HEADLESS=1
export MESA_SHADER_CACHE_DISABLE=true
export LSAN_OPTIONS=suppressions=$suppressions

# start_servers [ARGS...]: the loopback servers for 290 seconds, their lines in
# $work/servers.out; sets master_port.
start_servers() {
    "$servers" "$work/ports" 290 "$@" > "$work/servers.out" 2>&1 &
    server_pid=$!
    local _
    for _ in $(seq 100); do
        [ -f "$work/ports" ] && break
        sleep 0.1
    done
    [ -f "$work/ports" ] || fail "the loopback servers wrote no ports"
    read -r master_port _ < "$work/ports"
}

# write_settings FOLDER: the master server's address pinned to the loopback servers; the window
# has the size a first start gives it.
write_settings() {
    mkdir -p "$1"
    printf '%s\n' 'masServerIP=127.0.0.1' 'timeMSIPLastUpdated=-1' 'cfgWindowWidth=935' \
        'cfgWindowHeight=690' > "$1/settings"
}

# run_program HOME SCRIPT: the program with its home and input script under its own X server,
# its output in HOME/out; returns the program's exit code.
run_program() {
    env QUILVARINE_HOME="$1" QUILVARINE_SCRIPT="$2" QUILVARINE_MASTER_PORT="$master_port" \
        timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" "$program" > "$1/out" 2>&1
}

# count TEXT FILE: how many lines of the file hold the text (0 when there is no file).
count() {
    local c
    c=$(grep -c -F -- "$1" "$2" 2>/dev/null)
    echo "${c:-0}"
}

# mark FILE TEXT LOG N: makes FILE once LOG holds TEXT on N lines, for a script's "file" line.
mark() { [ -f "$1" ] || [ "$(count "$2" "$3")" -lt "$4" ] || touch "$1"; }

# no_secret TEXT FILES...: fails when a file holds the text.
no_secret() {
    local secret=$1 file
    shift
    for file in "$@"; do
        grep -q -F -- "$secret" "$file" && fail "the password is in $file"
    done
    return 0
}

# in_order FILE TEXT...: each text on a line of the file after the line of the one before.
in_order() {
    local file=$1 last=0 text line
    shift
    for text in "$@"; do
        line=$(grep -n -F -- "$text" "$file" | cut -d: -f1 | awk -v l="$last" '$1 > l' | head -1)
        [ -n "$line" ] || fail "no line [$text] after line $last of $(basename "$file")"
        last=$line
    done
}
