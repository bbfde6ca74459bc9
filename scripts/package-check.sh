#!/usr/bin/env bash
# Builds the Debian package from a build folder, lists it, installs it with apt-get, runs the
# installed programs from /usr/bin, starts the program from its desktop entry under Xvfb and removes
# the package again. apt-get runs as root (through sudo when not root). BUILD_DIR chooses the build
# folder (default: build); it is configured when missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
build_dir="${BUILD_DIR:-build}"

fail() {
    echo "package-check: $*" >&2
    exit 1
}

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build_dir" -j2 --target tomobrowse tomobrowse-cli rws-sim

rm -f "$build_dir"/tomobrowse_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
debs=("$build_dir"/tomobrowse_*.deb)
deb="$(cd "$(dirname "${debs[0]}")" && pwd)/$(basename "${debs[0]}")"
echo "== $deb"
# The package names the release it was built for: one of Debian 12 does not install on Debian 13.
version_id="$(. /etc/os-release && echo "${VERSION_ID:-}")"
if [ "$(. /etc/os-release && echo "${ID:-}")" = debian ] && [ -n "$version_id" ]; then
    case "$(basename "$deb")" in
    *"~deb${version_id}_"*) ;;
    *) fail "$(basename "$deb") does not name Debian $version_id, the release it was built on" ;;
    esac
fi
dpkg-deb -c "$deb"
dpkg-deb -f "$deb" Package Version Depends Recommends


listing="$(dpkg-deb -c "$deb")"
for path in \
    ./usr/bin/tomobrowse ./usr/bin/tomobrowse-cli ./usr/bin/rws-sim \
    ./usr/share/tomobrowse/data/あす楽配送対象地域コード一覧.txt \
    ./usr/share/tomobrowse/data/海外配送対象地域コード一覧.txt \
    ./usr/share/applications/example.tomobrowse.Tomobrowse.desktop \
    ./usr/share/metainfo/example.tomobrowse.Tomobrowse.metainfo.xml \
    ./usr/share/icons/hicolor/256x256/apps/example.tomobrowse.Tomobrowse.png \
    ./usr/share/icons/hicolor/scalable/apps/example.tomobrowse.Tomobrowse.svg; do
    grep -q " $path\$" <<<"$listing" || fail "the package lacks $path"
done

# Qt WebEngine is a library of its own package: once the program links it, the package must name it.
depends="$(dpkg-deb -f "$deb" Depends)"
if readelf -d "$build_dir/bin/tomobrowse" | grep -q 'libQt6WebEngine'; then
    grep -q 'libqt6webengine' <<<"$depends" || fail "the program links Qt WebEngine but the package does not depend on it"
fi
grep -q 'libqt6widgets6' <<<"$depends" || fail "the package does not depend on Qt Widgets"

desktop-file-validate packaging/example.tomobrowse.Tomobrowse.desktop
appstreamcli validate --no-net packaging/example.tomobrowse.Tomobrowse.metainfo.xml

export DEBIAN_FRONTEND=noninteractive
$sudo apt-get install -y -qq --reinstall "$deb"
trap '$sudo apt-get remove -y -qq tomobrowse' EXIT

/usr/bin/tomobrowse --version
/usr/bin/tomobrowse-cli --version
/usr/bin/rws-sim --help >/dev/null
# The installed tool finds the shipped area lists: an area name is known only through them.
/usr/bin/tomobrowse-cli --print-url search ichiba --keyword 傘 --asuraku 北海道エリアのすべて | grep -q 'asurakuArea=100' \
    || fail "the installed tomobrowse-cli does not find its delivery-area lists"

# The program starts from its desktop entry's command (field codes such as %U left out), under a virtual
# screen, with folders of its own: its main window comes up, and it ends there (TOMOBROWSE_EXIT_WHEN_SHOWN).
# A settings file makes it a later start; a first start would wait in its greeting box.
entry=/usr/share/applications/example.tomobrowse.Tomobrowse.desktop
read -r -a command_words <<<"$(sed -n 's/^Exec=//p' "$entry" | head -n 1 | sed -E 's/ ?%[a-zA-Z]//g')"
[ ${#command_words[@]} -gt 0 ] || fail "$entry has no Exec line"
home="$(mktemp -d)"
mkdir -p "$home/data/Tomobrowse" "$home/runtime"
chmod 700 "$home/runtime"
: >"$home/data/Tomobrowse/SYSTEM.INI"
chromium_flags=""
if [ "$(id -u)" -eq 0 ]; then
    chromium_flags="--no-sandbox" # Chromium refuses to run as root with its sandbox on
fi
if ! (cd "$home" && env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/data" \
    XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
    LANG=C.UTF-8 QTWEBENGINE_CHROMIUM_FLAGS="$chromium_flags" TOMOBROWSE_EXIT_WHEN_SHOWN=1 \
    timeout 180 xvfb-run -a "${command_words[@]}" >"$home/start.log" 2>&1); then
    tail -n 30 "$home/start.log"
    fail "the program did not start from its desktop entry (${command_words[*]})"
fi
grep -q "main window shown" "$home/start.log" || fail "the program started from its desktop entry showed no window"
echo "package-check: started from the desktop entry as: ${command_words[*]}"
rm -rf "$home"

trap - EXIT
$sudo apt-get remove -y -qq tomobrowse
if dpkg-query -W -f='${Status}\n' tomobrowse 2>/dev/null | grep -q "install ok installed"; then
    fail "tomobrowse is still installed"
fi
echo "package-check: $(basename "$deb") built, installed, run and removed"
