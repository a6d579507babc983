#!/usr/bin/env bash
# libquibrel as another program's developer gets it: installed (the library
# and its development files) into a temporary prefix, the example of the
# docs and a test program compiled through pkg-config against that prefix
# alone, and run.
# Usage: installed_test.sh BUILD_DIR SOURCE_DIR QUIBREL_CLI
set -euo pipefail
build=$1
source=$2
cli=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/usr" --component libquibrel0 >/dev/null
cmake --install "$build" --prefix "$work/usr" --component libquibrel-dev >/dev/null
pcdir=$(dirname "$(find "$work/usr" -name quibrel.pc)")
libdir=$(dirname "$pcdir")
export PKG_CONFIG_PATH=$pcdir PKG_CONFIG_SYSROOT_DIR=
flags=$(pkg-config --cflags --libs quibrel)

cc -std=c11 -Wall -Wextra -Werror -o "$work/example" "$source/docs/libquibrel-example.c" $flags
cc -std=c11 -Wall -Wextra -Werror -o "$work/check" "$source/tests/libquibrel/installed_check.c" $flags -pthread
# The programs find the library of the prefix, never the build tree's.
export LD_LIBRARY_PATH=$libdir
if ldd "$work/check" | grep -q "$build"; then
  echo "the test program links the build tree's library" >&2
  exit 1
fi

song=$source/songs/demo-ym3.ym
"$work/example" "$song" "$work/song.raw"
test -s "$work/song.raw"
"$cli" export --engine classic --format wav16 "$song" "$work/song.wav"
"$work/check" "$song" "$work/song.wav"
