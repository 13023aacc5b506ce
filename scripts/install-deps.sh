#!/usr/bin/env bash
# Installs every Debian 12 package the build and the tests need.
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
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${packages[@]}"
