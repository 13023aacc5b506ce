#!/bin/bash
# The package step of the run and test scripts, with fake package tools first on PATH that
# record their calls: with every package installed it calls no package tool (no root, no
# network); with one missing it updates the lists, then installs that package through sudo.
# A last run asks the real dpkg-query and must ask to install exactly what it reports missing.
set -u
script=$(dirname "$0")/../../scripts/install-deps.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

fakes=$work/bin
mkdir -p "$fakes"
calls=$work/calls
# dpkg-query -W -f='${Status}' <package>: installed, unless named in FAKE_MISSING (never
# installed: the real tool then fails) or in FAKE_REMOVED (removed, its configuration kept).
cat > "$fakes/dpkg-query" <<'FAKE'
#!/bin/bash
package=${*: -1}
echo "dpkg-query $package" >> "$CALLS"
case " ${FAKE_MISSING:-} " in *" $package "*)
    echo "dpkg-query: no packages found matching $package" >&2
    exit 1 ;;
esac
case " ${FAKE_REMOVED:-} " in
*" $package "*) printf 'deinstall ok config-files' ;;
*) printf 'install ok installed' ;;
esac
FAKE
printf '#!/bin/bash\necho "apt-get $*" >> "$CALLS"\n' > "$fakes/apt-get"
printf '#!/bin/bash\necho "sudo $*" >> "$CALLS"\nexec "$@"\n' > "$fakes/sudo"
# Not root, so the install must go through sudo.
printf '#!/bin/bash\necho 1000\n' > "$fakes/id"
chmod +x "$fakes"/*
export CALLS=$calls

run() { : > "$calls"; PATH="$fakes:$PATH" bash "$script" > "$work/out" 2>&1; }

run || fail "with every package installed: exit $? $(cat "$work/out")"
queried=$(sed -n 's/^dpkg-query //p' "$calls")
[ "$(echo "$queried" | wc -l)" -ge 10 ] || fail "too few packages asked about: $queried"
echo "$queried" | grep -qx xvfb || fail "xvfb not asked about"
if grep -v '^dpkg-query ' "$calls"; then fail "a package tool ran with every package present"; fi

FAKE_MISSING=xauth FAKE_REMOVED=libsecret-1-dev run || fail "with two missing: exit $? $(cat "$work/out")"
tools=$(grep -v '^dpkg-query ' "$calls")
expected="sudo apt-get update
apt-get update
sudo apt-get install -y --no-install-recommends libsecret-1-dev xauth
apt-get install -y --no-install-recommends libsecret-1-dev xauth"
[ "$tools" = "$expected" ] || fail "with two missing the tools ran as: $tools"

# Against the real package database (where there is one): the install asks for exactly the
# packages it reports not installed, in the script's order; none on a machine set up once.
if real=$(PATH=${PATH//$fakes:/} command -v dpkg-query); then
    rm "$fakes/dpkg-query"
    run || fail "with the real dpkg-query: exit $? $(cat "$work/out")"
    want=$(for package in $queried; do
        [ "$("$real" -W -f='${Status}' "$package" 2>/dev/null)" = "install ok installed" ] ||
            printf ' %s' "$package"
    done)
    got=$(sed -n 's/^apt-get install -y --no-install-recommends//p' "$calls")
    [ "$got" = "$want" ] || fail "the real database misses [$want] but the install asked for [$got]"
fi
echo "install step: all checks passed"
