#!/usr/bin/env bash
# The shared library's SONAME is libquibrel.so.0 and it exports exactly the
# names listed in the tree, all of them quibrel_ names.
# Usage: symbols_test.sh LIBRARY LIST
set -euo pipefail
library=$1
list=$2

soname=$(objdump -p "$library" | awk '$1 == "SONAME" {print $2}')
if [ "$soname" != libquibrel.so.0 ]; then
  echo "SONAME is '$soname', not libquibrel.so.0" >&2
  exit 1
fi

exported=$(nm -D --defined-only "$library" | awk '{print $3}' | sort)
if ! diff -u <(sort "$list") <(echo "$exported"); then
  echo "the exported names (+) differ from $list (-)" >&2
  exit 1
fi
echo "SONAME $soname, $(echo "$exported" | wc -l) names exported as listed"
