#!/usr/bin/env bash
# Renders the icon at the sizes desktops look for (hicolor theme) from
# desktop/data/quibrel.svg into desktop/data/icons/quibrel-SIZE.png, to be
# committed. Run by hand after changing the SVG; needs rsvg-convert
# (Debian's librsvg2-bin). The 128-pixel one is desktop/data/quibrel.png,
# which the window also uses.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
data="$root/desktop/data"
for size in 16 22 24 32 48 64 256; do
  rsvg-convert --width "$size" --height "$size" "$data/quibrel.svg" -o "$data/icons/quibrel-$size.png"
done
