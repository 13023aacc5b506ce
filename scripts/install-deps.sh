#!/usr/bin/env bash
# Installs every Debian 12 package the build and the tests need. Only a package that is not
# installed yet is asked for, so once the machine is set up a start needs neither root nor the
# network; when one is missing, the package lists are updated first (as root, or through sudo).
set -euo pipefail
packages=(
    build-essential cmake ninja-build ccache pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    libsdl2-dev libgl-dev libgl1-mesa-dri libegl-dev
    libfreetype-dev libpng-dev libjpeg62-turbo-dev zlib1g-dev
    fonts-dejavu-core fonts-dejavu-extra fonts-liberation2
    libsecret-1-dev
    xvfb xauth
    desktop-file-utils
)
missing=()
for package in "${packages[@]}"; do
    # One line for each architecture the package is known in: "installed" for an installed one,
    # whatever was selected for it (a held package too); "config-files" for one removed, and
    # nothing at all (dpkg-query fails) for a package never installed.
    states=$(dpkg-query -W -f='${db:Status-Status}\n' "$package" 2>/dev/null || true)
    if [[ $'\n'$states$'\n' != *$'\n'installed$'\n'* ]]; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo > /dev/null; then
        echo "install-deps: these packages are missing: ${missing[*]}" >&2
        echo "install-deps: install them as root, then start again:" \
            "apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    sudo_cmd=(sudo)
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
