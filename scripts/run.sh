#!/usr/bin/env bash
# Installs what Tomobrowse needs (Debian packages through apt-get, as root or with sudo), builds the
# program, the command-line tool and the simulator into build/bin and starts the program. Arguments
# are passed to the program (for example --data-dir DIR). Without a display the program runs under
# xvfb-run. The first build takes about 10 minutes on 2 cores.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target tomobrowse tomobrowse-cli rws-sim

if [ "$(id -u)" -eq 0 ]; then
    # The page view's Chromium refuses to run as root with its sandbox on.
    export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --no-sandbox"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Tomobrowse under xvfb-run (a virtual screen you will not see)."
    exec xvfb-run -a -s "-screen 0 1280x800x24" build/bin/tomobrowse "$@"
fi
exec build/bin/tomobrowse "$@"
