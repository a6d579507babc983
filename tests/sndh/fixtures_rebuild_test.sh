#!/usr/bin/env bash
# The SNDH fixtures are what their sources assemble to, byte for byte.
# Usage: fixtures_rebuild_test.sh FIXTURE_DIR ICE_PACK
set -euo pipefail
fixtures=$1
export ICE_PACK=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$fixtures/make-sndh-fixtures.sh" "$out" >/dev/null
for song in "$fixtures"/*.sndh "$fixtures"/*.bin; do
  cmp "$song" "$out/$(basename "$song")"
done
echo "$(ls "$out" | wc -l) SNDH fixtures rebuilt as kept"
