#!/usr/bin/env bash
# Assembles the SNDH fixtures from src/*.s with Debian's m68k cross
# binutils (binutils-m68k-linux-gnu): each a flat 68000 binary loaded at 0,
# as an SNDH file is; then the songs packed with Pack-Ice by our own packer
# (the build's ice-pack, named by ICE_PACK). The output is the same byte for
# byte.
# Usage: ICE_PACK=PATH/ice-pack make-sndh-fixtures.sh [OUTPUT_DIR]   (default: beside this script)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here}
if [ ! -x "${ICE_PACK:-}" ]; then
  echo "make-sndh-fixtures.sh: set ICE_PACK to the build's ice-pack (build/tools/ice-pack)" >&2
  exit 2
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for source in "$here"/src/*.s; do
  name=$(basename "$source" .s)
  m68k-linux-gnu-as -m68000 -o "$scratch/$name.o" "$source"
  m68k-linux-gnu-ld -Ttext=0 -e 0 --oformat=binary -o "$out/$name.sndh" "$scratch/$name.o"
  echo "$name.sndh: $(stat -c %s "$out/$name.sndh") bytes"
done
# Routines the tests run on the machine that are not songs (src-bin/*.s).
for source in "$here"/src-bin/*.s; do
  name=$(basename "$source" .s)
  m68k-linux-gnu-as -m68000 -o "$scratch/$name.o" "$source"
  m68k-linux-gnu-ld -Ttext=0 -e 0 --oformat=binary -o "$out/$name.bin" "$scratch/$name.o"
  echo "$name.bin: $(stat -c %s "$out/$name.bin") bytes"
done
for name in vbl-frames two-tunes; do
  "$ICE_PACK" "$out/$name.sndh" "$out/$name-ice.sndh"
  echo "$name-ice.sndh: $(stat -c %s "$out/$name-ice.sndh") bytes, packed"
done
