#!/bin/bash
# The package step of the run and test scripts, with package tools first on PATH that record
# their calls: dpkg-query is the machine's own, reading a package database the test writes (so
# it answers exactly as on a machine in that state), apt-get and sudo are fakes. A package counts
# as installed when any of its architectures is installed, whatever was selected for it: with
# every package installed, held, or installed for two architectures, the step calls no package
# tool (no root, no network). With some missing it updates the lists, then installs exactly
# those through sudo, or as root without it; not root and without sudo it names the missing
# packages and the command to install them, runs no package tool and fails.
set -u
script=$(dirname "$0")/../../scripts/install-deps.sh
bash=$(command -v bash)
real=$(command -v dpkg-query) || { echo "no dpkg-query on this machine: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

fakes=$work/bin
db=$work/dpkg
mkdir -p "$fakes" "$db/info" "$db/updates"
printf 'amd64\ni386\n' > "$db/arch"
: > "$db/available"
calls=$work/calls
export CALLS=$calls
printf '#!/bin/bash\necho "dpkg-query ${*: -1}" >> "$CALLS"\nexec %q --admindir=%q "$@"\n' \
    "$real" "$db" > "$fakes/dpkg-query"
printf '#!/bin/bash\necho "apt-get $*" >> "$CALLS"\n' > "$fakes/apt-get"
printf '#!/bin/bash\necho "sudo $*" >> "$CALLS"\nexec "$@"\n' > "$fakes/sudo"
# Not root unless FAKE_UID says so, so the install goes through sudo.
printf '#!/bin/bash\necho "${FAKE_UID:-1000}"\n' > "$fakes/id"
chmod +x "$fakes"/*
# The same without sudo, and nothing else on PATH.
bare=$work/bare
mkdir -p "$bare"
ln -s "$fakes/dpkg-query" "$fakes/apt-get" "$fakes/id" "$bare/"

# database [ENTRY...]: the package database holds every package of the step, installed for
# amd64 alone, except those an entry names: "<package>:<arch> <want> ok <state>" lines (one
# for each architecture it holds), or "<package> absent" for a package never installed.
database() {
    local package entry arch want eflag state
    : > "$db/status"
    for package in $all; do
        local own=()
        for entry in "$@"; do
            [ "${entry%%[: ]*}" = "$package" ] && own+=("$entry")
        done
        [ ${#own[@]} -gt 0 ] || own=("$package:amd64 install ok installed")
        for entry in "${own[@]}"; do
            [[ $entry == *" absent" ]] && continue
            read -r arch want eflag state <<< "${entry#*:}"
            printf 'Package: %s\nStatus: %s %s %s\nMaintainer: t <t@localhost>\n' \
                "$package" "$want" "$eflag" "$state" >> "$db/status"
            printf 'Architecture: %s\nMulti-Arch: same\nVersion: 1\nDescription: t\n\n' \
                "$arch" >> "$db/status"
        done
    done
}

run() { : > "$calls"; PATH="$fakes:$PATH" "$bash" "$script" > "$work/out" 2>&1; }
tools() { grep -v '^dpkg-query ' "$calls"; }

# An empty database: every package is asked for, in the step's order, through sudo.
: > "$db/status"
run || fail "with nothing installed: exit $? $(cat "$work/out")"
all=$(sed -n 's/^dpkg-query //p' "$calls" | tr '\n' ' ')
[ "$(wc -w <<< "$all")" -ge 10 ] || fail "too few packages asked about: $all"
[[ " $all" == *" xvfb "* ]] || fail "xvfb not asked about: $all"
expected="sudo apt-get update
apt-get update
sudo apt-get install -y --no-install-recommends ${all% }
apt-get install -y --no-install-recommends ${all% }"
[ "$(tools)" = "$expected" ] || fail "with nothing installed the tools ran as: $(tools)"

database
run || fail "with every package installed: exit $? $(cat "$work/out")"
tools && fail "a package tool ran with every package present"

# Held, and installed for two architectures (the plain status then comes twice, run together:
# "install ok installedinstall ok installed"), or for one of two: each of these is installed.
database "xauth:amd64 hold ok installed" \
    "libgl1-mesa-dri:amd64 install ok installed" "libgl1-mesa-dri:i386 install ok installed" \
    "libsdl2-dev:amd64 hold ok installed" "libsdl2-dev:i386 hold ok installed" \
    "libegl-dev:amd64 install ok installed" "libegl-dev:i386 hold ok installed" \
    "libgl-dev:amd64 deinstall ok config-files" "libgl-dev:i386 install ok installed"
[ "$("$real" --admindir="$db" -W -f='${Status}' libgl1-mesa-dri 2> /dev/null)" = \
    "install ok installedinstall ok installed" ] || fail "the database holds no doubled status"
run || fail "with held and two-architecture packages: exit $? $(cat "$work/out")"
tools && fail "a package tool ran with held and two-architecture packages installed"

# Missing: never installed, removed (held or not, on one architecture or both), or unpacked
# but not configured.
database "xauth absent" "libsecret-1-dev:amd64 deinstall ok config-files" \
    "xvfb:amd64 hold ok config-files" "cmake:amd64 install ok unpacked" \
    "libgl-dev:amd64 deinstall ok config-files" "libgl-dev:i386 deinstall ok config-files"
run || fail "with five missing: exit $? $(cat "$work/out")"
want="cmake libgl-dev libsecret-1-dev xvfb xauth"
expected="sudo apt-get update
apt-get update
sudo apt-get install -y --no-install-recommends $want
apt-get install -y --no-install-recommends $want"
[ "$(tools)" = "$expected" ] || fail "with five missing the tools ran as: $(tools)"

# As root, without sudo: the tools run as they are.
database "xauth absent"
: > "$calls"
FAKE_UID=0 PATH=$bare "$bash" "$script" > "$work/out" 2>&1 ||
    fail "as root without sudo: exit $? $(cat "$work/out")"
expected="apt-get update
apt-get install -y --no-install-recommends xauth"
[ "$(tools)" = "$expected" ] || fail "as root the tools ran as: $(tools)"

# Not root and without sudo: the step's own line names what is missing and how to install it,
# no package tool runs, and it fails (not the shell's 127 for a command it cannot find).
database "xauth absent" "xvfb absent"
: > "$calls"
PATH=$bare "$bash" "$script" > "$work/out" 2>&1
code=$?
[ "$code" -ne 0 ] && [ "$code" -ne 127 ] || fail "without root and sudo: exit $code"
grep -q "install-deps: .*missing: xvfb xauth" "$work/out" ||
    fail "without root and sudo the missing packages are not named: $(cat "$work/out")"
grep -q -F "apt-get install -y --no-install-recommends xvfb xauth" "$work/out" ||
    fail "without root and sudo the install command is not given: $(cat "$work/out")"
grep -q "not found" "$work/out" && fail "a command was not found: $(cat "$work/out")"
tools && fail "a package tool ran without root and sudo"
echo "install step: all checks passed"
