#!/usr/bin/env bash
# Installs the Debian packages Tomobrowse needs to build, test and run. Safe to run again:
# packages already present are skipped. Uses sudo when not run as root.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-svg-dev qt6-webengine-dev qt6-qpa-plugins libgl-dev
    libqt6svg6 qtkeychain-qt6-dev
    libpugixml-dev libcpp-httplib-dev
    libgtest-dev libgmock-dev libbenchmark-dev gdal-bin
    clang libclang-rt-14-dev clang-format
    xvfb xauth fonts-noto-cjk fonts-noto-color-emoji
    tinyproxy-bin
    desktop-file-utils appstream
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
