#!/usr/bin/env bash
# Draws the program icon (resources/pictures/app.svg) into the hicolor PNG sizes under
# packaging/icons/; the SVG itself is installed as the scalable icon. Run it again after the
# picture changes; needs ImageMagick (convert).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_svg="$here/../resources/pictures/app.svg"
name=example.tomobrowse.Tomobrowse

for size in 16 22 24 32 48 64 128 256; do
    folder="$here/icons/hicolor/${size}x${size}/apps"
    mkdir -p "$folder"
    # The picture is drawn on 32 units: render it large enough for the biggest size, then scale.
    convert -background none -density 768 "$source_svg" -resize "${size}x${size}" -depth 8 -strip \
        -define png:exclude-chunks=date,time "PNG32:$folder/$name.png"
done
