#!/usr/bin/env bash
# Remakes tests/data/formats: our generator writes the unpacked songs and
# their level-0 archives; the independent archiver jlha (Debian jlha-utils)
# packs level-1 and level-2 "-lh5-" archives and a "-lh0-" (stored) one,
# with TZ=UTC and member time stamps of 2000-01-01, so that the bytes do not
# depend on the day. Usage: tools/make-format-fixtures.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out="$root/tests/data/formats"
command -v jlha >/dev/null || { echo "jlha is missing: apt-get install jlha-utils" >&2; exit 1; }
cmake --build "$build" --target make-format-fixtures >/dev/null
mkdir -p "$out"
"$build/tools/make-format-fixtures" "$out"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=UTC
pack() {  # pack SONG OPTIONS ARCHIVE
  local song=$1 options=$2 archive=$3
  cp "$out/$song-unpacked.ym" "$work/$song.bin"
  touch -d '2000-01-01 00:00:00' "$work/$song.bin"
  rm -f "$work/$archive"
  (cd "$work" && jlha "$options" "$archive" "$song.bin" >/dev/null)
  cp "$work/$archive" "$out/$archive"
}
pack ym6-effects c1o5 ym6-effects-level1.lzh
pack ym6-effects c2o5 ym6-effects-level2.lzh
pack ym5-timer-drums-60hz c2o5 ym5-timer-drums-60hz-level2.lzh
pack ym3b-loop c1o5 ym3b-loop-level1.lzh
pack ym5-plain c0z ym5-plain-lh0.lzh
pack ym5-plain c2z ym5-plain-level2-lh0.lzh
ls -l "$out"
