#!/usr/bin/env bash
# Regenerates the pictures in docs/screenshots/ under a virtual screen of 1280x800: the first start
# with the splash, the main window after a search in three-pane and two-pane layout, the
# information panel, a search under way and stopped, and a Books, an Auction and a Travel search
# with a row's information frame, each at 1280x800 and at the default window size; then the
# favorites with those searches saved and a folder; an item page in the page view (three panes, and
# alone in two panes); the debug window with its progress window; both tabs of the options dialog.
# BUILD_DIR chooses the build folder (default: build).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
build_dir="${BUILD_DIR:-build}"

if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build_dir" -j2 --target tomobrowse-screenshots
mkdir -p docs/screenshots
if [ "$(id -u)" -eq 0 ]; then
    # The page view's Chromium refuses to run as root with its sandbox on.
    export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --no-sandbox"
fi
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
    "$build_dir/bin/tomobrowse-screenshots" docs/screenshots
