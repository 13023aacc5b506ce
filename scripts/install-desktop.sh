#!/usr/bin/env bash
# Installs the desktop entry and its icons for the user, pointing at this build's program:
#   install-desktop.sh <program> <data folder>
# under $XDG_DATA_HOME (by default ~/.local/share): applications/quilvarine.desktop and
# icons/hicolor/{48x48,256x256}/apps/quilvarine.png.
set -euo pipefail
program=$(realpath -s "$1")
data=$2
share=${XDG_DATA_HOME:-$HOME/.local/share}
for size in 48 256; do
    mkdir -p "$share/icons/hicolor/${size}x${size}/apps"
    cp "$data/quilvarine-$size.png" "$share/icons/hicolor/${size}x${size}/apps/quilvarine.png"
done
mkdir -p "$share/applications"
# The Exec key quotes the path; inside quotes \, ", ` and $ are escaped, and the escaping
# backslash itself is written doubled, as the desktop entry's string rules ask.
quoted=$(printf '%s' "$program" | sed -e 's/[\\"`$]/\\\\&/g')
entry=$share/applications/quilvarine.desktop
cat > "$entry.tmp" <<ENTRY
[Desktop Entry]
Type=Application
Version=1.4
Name=Quilvarine
GenericName=Card Game
Comment=Race up to three opponents at the same solitaire, on one table
Exec="$quoted"
Icon=quilvarine
Terminal=false
Categories=Game;CardGame;
Keywords=solitaire;patience;cards;klondike;freecell;golf;
ENTRY
mv "$entry.tmp" "$entry"
