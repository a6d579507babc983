#!/usr/bin/env bash
# Assembles the SNDH fixtures from src/*.s with Debian's m68k cross
# binutils (binutils-m68k-linux-gnu): each a flat 68000 binary loaded at 0,
# as an SNDH file is. The output is the same byte for byte.
# Usage: make-sndh-fixtures.sh [OUTPUT_DIR]   (default: beside this script)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for source in "$here"/src/*.s; do
  name=$(basename "$source" .s)
  m68k-linux-gnu-as -m68000 -o "$scratch/$name.o" "$source"
  m68k-linux-gnu-ld -Ttext=0 -e 0 --oformat=binary -o "$out/$name.sndh" "$scratch/$name.o"
  echo "$name.sndh: $(stat -c %s "$out/$name.sndh") bytes"
done
