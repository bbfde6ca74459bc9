#!/usr/bin/env bash
# Installs the Debian packages Tomobrowse needs to build, test and run, with the package names of the
# release it runs on (Debian 12 "bookworm" and Debian 13 "trixie"; any other release gets Debian 13's
# names). Safe to run again: packages already present are skipped. Uses sudo when not run as root.
set -euo pipefail

# The release, from /etc/os-release (OS_RELEASE_FILE names another file, for trying the choice out).
os_release="${OS_RELEASE_FILE:-/etc/os-release}"
id="" version_id="" codename="" pretty=""
if [ -r "$os_release" ]; then
    id="$(. "$os_release" && echo "${ID:-}")"
    version_id="$(. "$os_release" && echo "${VERSION_ID:-}")"
    codename="$(. "$os_release" && echo "${VERSION_CODENAME:-}")"
    pretty="$(. "$os_release" && echo "${PRETTY_NAME:-}")"
fi

# Names every release has alike.
packages=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-svg-dev qt6-webengine-dev qt6-qpa-plugins libgl-dev
    libqt6svg6 qtkeychain-qt6-dev
    libpugixml-dev libcpp-httplib-dev
    libgtest-dev libgmock-dev libbenchmark-dev gdal-bin
    clang clang-format
    xvfb xauth fonts-noto-cjk fonts-noto-color-emoji
    tinyproxy-bin
    desktop-file-utils appstream file
)

# Names that differ between the releases: the runtime of the release's default clang (libFuzzer and the
# sanitizers), 14 on Debian 12 and 19 on Debian 13.
case "$id:$version_id:$codename" in
debian:12:* | debian:*:bookworm)
    release="Debian 12 (bookworm)"
    packages+=(libclang-rt-14-dev)
    ;;
debian:13:* | debian:*:trixie)
    release="Debian 13 (trixie)"
    packages+=(libclang-rt-19-dev)
    ;;
*)
    release="${pretty:-an unknown release} (not Debian 12 or 13: trying the package names of Debian 13)"
    packages+=(libclang-rt-19-dev)
    ;;
esac
echo "install-deps: found $release"

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: every package is installed"
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
