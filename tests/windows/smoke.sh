#!/usr/bin/env bash
# Smoke test of the Windows program under Wine and Xvfb: quibrel.exe starts
# and shows its window; with a (null) sound device it plays a demo song chosen
# through the menu and quits through the menu, without one it shows the
# start-up box about the wave-out device, which is dismissed.
# Usage: smoke.sh QUIBREL_EXE SONG   (WINEPREFIX set, Wine ready)
# QUIBREL_SMOKE_SOUND=none runs it without a sound device.
set -euo pipefail

exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
song=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
# Starting a 32-bit Wine process can take minutes where 32-bit code runs
# emulated; a plain machine needs seconds.
limit=${QUIBREL_SMOKE_SECONDS:-600}
wine=${WINE:-wine}
deadline=$((SECONDS + limit))

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2> /dev/null || true; fi
    wineserver -k 2> /dev/null || true
    wineserver -w 2> /dev/null || true
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2> /dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
    echo "smoke: FAILED: $*" >&2
    if [ -s "$work/app.log" ]; then sed 's/^/smoke: wine: /' "$work/app.log" >&2; fi
    exit 1
}

# The id of a window whose title is exactly the given one, or nothing.
find_window() {
    xdotool search --name "^$1\$" 2> /dev/null | head -n 1 || true
}

# Waits until a window of that title exists; prints its id.
wait_window() {
    local id
    while [ $SECONDS -lt $deadline ]; do
        id=$(find_window "$1")
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        kill -0 "$app_pid" 2> /dev/null || return 1
        sleep 1
    done
    return 1
}

# Gives a window of the program the keyboard, then presses the keys.
keys_to() {
    xdotool windowfocus "$1" 2> /dev/null || true
    sleep 1
    shift
    xdotool key --delay 200 "$@"
}

# Waits for the program to end and keeps its exit status in status.
status=
wait_exit() {
    while [ $SECONDS -lt $deadline ]; do
        if ! kill -0 "$app_pid" 2> /dev/null; then
            status=0
            wait "$app_pid" || status=$?
            app_pid=
            return 0
        fi
        sleep 1
    done
    return 1
}

# A display of our own.
exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"

# ALSA's null device as the sound card, through a HOME of our own.
if [ "${QUIBREL_SMOKE_SOUND:-null}" != none ]; then
    echo 'pcm.!default { type null }' > "$work/.asoundrc"
fi
export HOME=$work

# Where Wine's 32-bit side runs emulated, its start-up now and then gives up
# before the program runs (see wine-run.sh); such a start is tried again.
export WINEDEBUG=${WINEDEBUG:+$WINEDEBUG,}err+virtual
main=
for attempt in 1 2 3 4; do
    "$wine" "$exe" > "$work/app.log" 2>&1 &
    app_pid=$!
    echo "smoke: waiting for the main window"
    main=$(wait_window "ATARI Quibrel") && break
    kill -0 "$app_pid" 2> /dev/null && break
    grep -q "failed to map the shared user data" "$work/app.log" || break
    echo "smoke: Wine could not start the program (attempt $attempt), again"
    wait "$app_pid" || true
    app_pid=
done
[ -n "$main" ] || fail "no window titled \"ATARI Quibrel\""
echo "smoke: main window shown"

# Ask for a song through the menu. Without a sound device the start-up box
# comes instead, and the keys go to the box, which ignores them.
keys_to "$main" alt+s p
box=
dialog=
next_try=$((SECONDS + 60))
while [ -z "$box$dialog" ]; do
    [ $SECONDS -lt $deadline ] || fail "neither the song dialog nor a start-up box appeared"
    if ! kill -0 "$app_pid" 2> /dev/null; then
        wait_exit || true
        fail "the program ended (status $status) without a box"
    fi
    sleep 1
    box=$(find_window 'QUIBREL ERROR\.')
    dialog=$(find_window "Select an YM-File")
    if [ -z "$box$dialog" ] && [ $SECONDS -ge $next_try ]; then
        # The keys may have come before the window could take them: again.
        keys_to "$main" Escape Escape alt+s p
        next_try=$((SECONDS + 60))
    fi
done

if [ -n "$box" ]; then
    echo "smoke: no usable sound device: start-up box \"QUIBREL ERROR.\" shown"
    keys_to "$box" Return
    wait_exit || fail "the program did not end after its start-up box"
    [ "$status" -ne 0 ] || fail "the program ended with status 0 after a start-up failure"
    echo "smoke: PASSED (start-up box dismissed, program ended with status $status)"
    exit 0
fi

name=$(basename "$song")
echo "smoke: sound device found: choosing $name in the song dialog"
xdotool windowfocus "$dialog" 2> /dev/null || true
sleep 1
xdotool type --delay 20 "Z:${song//\//\\}"
xdotool key Return
title="Playing:${name%.*}"
title=${title:0:16}
playing=$(wait_window "$title") || fail "no title \"$title\""
echo "smoke: title \"$title\""

# A few seconds of playback: the buffers come back and are refilled.
sleep 5
kill -0 "$app_pid" 2> /dev/null || fail "the program ended while playing"
[ -n "$(find_window "$title")" ] || fail "the title changed while playing"
keys_to "$playing" alt+s q
wait_exit || fail "the program did not end after Quit"
[ "$status" -eq 0 ] || fail "the program ended with status $status after Quit"
echo "smoke: PASSED (played $name, quit through the menu, status 0)"
