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
    # A package never installed makes dpkg-query fail; one removed leaves "deinstall ...".
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    if [ "$status" != "install ok installed" ]; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
