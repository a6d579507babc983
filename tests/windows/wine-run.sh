#!/usr/bin/env bash
# Runs a Windows program under Wine, for ctest. Where Wine's 32-bit side runs
# emulated (qemu-user), its start-up now and then finds the fixed address of
# the shared user data taken and gives up before the program runs at all;
# such a start is tried again, a few times. Every other outcome is the
# program's own. Usage: wine-run.sh PROGRAM.exe [ARGUMENTS...]
set -uo pipefail
attempts=${QUIBREL_WINE_ATTEMPTS:-4}
export WINEDEBUG=${WINEDEBUG:+$WINEDEBUG,}err+virtual
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=1
for ((attempt = 1; attempt <= attempts; attempt++)); do
    "${WINE:-wine}" "$@" 2> "$log"
    status=$?
    cat "$log" >&2
    if [ $status -eq 0 ] || ! grep -q "failed to map the shared user data" "$log"; then
        exit $status
    fi
    echo "wine-run: Wine could not start the program (attempt $attempt of $attempts)" >&2
done
exit $status
