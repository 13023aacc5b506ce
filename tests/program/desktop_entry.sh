#!/bin/bash
# The desktop entry and icons the run script installs: valid by desktop-file-validate, the
# icons in place at their sizes, and Exec naming the program by its absolute path, quoted
# by the entry's rules even when the path holds a blank or a quote.
set -u
program=$1
data=$2
root=$(dirname "$0")/../..
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

odd="$work/my \"games\" \$dir"
mkdir -p "$odd"
ln -s "$(realpath "$program")" "$odd/quilvarine"
XDG_DATA_HOME="$work/share" bash "$root/scripts/install-desktop.sh" "$odd/quilvarine" "$data" ||
    fail "the install failed"
entry="$work/share/applications/quilvarine.desktop"
desktop-file-validate "$entry" || fail "the entry is not valid"
for size in 48 256; do
    icon="$work/share/icons/hicolor/${size}x${size}/apps/quilvarine.png"
    [ -f "$icon" ] || fail "no ${size} px icon"
    # PNG: width and height are the big-endian words at bytes 16 and 20.
    read -r w h < <(od -An -tu1 -j16 -N8 "$icon" |
        awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "the ${size} px icon is ${w}x${h}"
done
grep -qx 'Icon=quilvarine' "$entry" || fail "no icon name"
# Undo the entry's quoting as a launcher does: strip the quotes, then the escapes.
exec_line=$(grep '^Exec=' "$entry" | sed -e 's/^Exec="//' -e 's/"$//' -e 's/\\\\\(.\)/\1/g')
[ "$exec_line" = "$odd/quilvarine" ] || fail "Exec names [$exec_line]"
echo "desktop entry: valid, icons 48 and 256 px, Exec the program's absolute path"
