#!/usr/bin/env bash
# The Audacious plugin in Audacious itself: `audacious --headless` with our
# input plugin and Audacious's own file writer output (no other plugin, on a
# private session bus, with a home of its own) plays songs to WAV files that
# hold the samples of `quibrel-cli export --format wav16 --rate 44100` at the
# plugin's settings (the defaults, then the hi-fi engine's choices), and
# `audtool` shows each song's title and length; an SNDH song's subtunes are
# entries of their own, each played as the export plays it. Audacious takes its plugins
# from beside its program, so a copy of the program stands in a scratch
# prefix with our plugin and the file writer in its plugin folders.
# Usage: audacious_test.sh PLUGIN QUIBREL_CLI SOURCE_DIR
set -euo pipefail
plugin=$1
cli=$2
source=$3
fail() { echo "audacious_test: $*" >&2; exit 1; }

scratch=$(mktemp -d)
audacious_pid=
bus_pid=
cleanup() {
  [ -n "$audacious_pid" ] && kill "$audacious_pid" 2>/dev/null && wait "$audacious_pid" 2>/dev/null || true
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

system_plugins=$(pkg-config --variable=plugin_dir audacious)
[ -d "$system_plugins" ] || fail "no Audacious plugin folder"
prefix=$scratch/prefix
plugins=$prefix$system_plugins
mkdir -p "$prefix/usr/bin" "$plugins/Input" "$plugins/Output" "$prefix/usr/share" "$scratch/home/.config/audacious" \
  "$scratch/out" "$scratch/songs"
cp "$(command -v audacious)" "$prefix/usr/bin/"
ln -s /usr/share/audacious "$prefix/usr/share/audacious"
ln -s "$plugin" "$plugins/Input/quibrel.so"
ln -s "$system_plugins/Output/filewriter.so" "$plugins/Output/filewriter.so"

export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_DATA_HOME=$scratch/home/.local/share \
  XDG_CACHE_HOME=$scratch/home/.cache XDG_RUNTIME_DIR=$scratch/home
unset DISPLAY WAYLAND_DISPLAY
dbus-daemon --session --fork --nopidfile --print-address=3 --print-pid=4 3>"$scratch/bus.address" 4>"$scratch/bus.pid"
bus_pid=$(cat "$scratch/bus.pid")
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$scratch/bus.address")

# A YM2 song (no texts: named after its file) and a YM6 song with texts;
# SNDH songs of two and three subtunes.
cp "$source/songs/demo-ym2.ym" "$scratch/songs/demo-ym2.ym"
cp "$source/tests/data/formats/ym6-effects.ym" "$scratch/songs/effects.ym"
cp "$source/tests/data/sndh/two-tunes-ice.sndh" "$scratch/songs/two-tunes.sndh"
cp "$source/tests/data/sndh/three-subtunes.sndh" "$scratch/songs/three-subtunes.sndh"

audtool() { timeout 10 "$(command -v audtool)" "$@"; }

# Plays songs through Audacious with the plugin's settings given (lines of
# its config section), leaving each entry's WAV file in out/ (named after
# the song's file: an entry overwrites the one before of the same file) and
# Audacious up for audtool.
# Usage: play_songs SETTINGS ENTRIES LAST_FILE SONG...  (the playlist's length
# once the songs are added, and the WAV file the last entry writes)
play_songs() {
  local settings=$1 entries=$2 last=$3
  shift 3
  rm -rf "$scratch/out" && mkdir -p "$scratch/out"
  # The file writer is the output (16-bit WAV, named after the song's
  # file), and Audacious's own resampling and effects are off.
  cat >"$scratch/home/.config/audacious/config" <<CONFIG
[audacious]
output_bit_depth=16
software_volume_control=FALSE
enable_replay_gain=FALSE
[filewriter]
fileext=0
file_path=file://$scratch/out
filenamefromtags=FALSE
save_original=FALSE
use_suffix=FALSE
[quibrel]
$settings
CONFIG
  printf 'format 11\noutput %s\nstamp %s\nversion 48\nflags 0\nname FileWriter Plugin\ndomain audacious-plugins\npriority 10\nabout 1\nconfig 1\nenabled 1\n' \
    "$plugins/Output/filewriter.so" "$(stat -L -c %Y "$plugins/Output/filewriter.so")" \
    >"$scratch/home/.config/audacious/plugin-registry"
  rm -f "$scratch/home/.config/audacious/playlists/"* 2>/dev/null || true
  local songs=()
  for song in "$@"; do songs+=("$scratch/songs/$song"); done
  "$prefix/usr/bin/audacious" --headless "${songs[@]}" >"$scratch/audacious.log" 2>&1 &
  audacious_pid=$!
  # Up on the bus, then every entry played through (each a few seconds of
  # decoding: the file writer does not wait for a clock).
  for _ in $(seq 1 300); do
    audtool version >/dev/null 2>&1 && [ "$(audtool playlist-length 2>/dev/null)" = "$entries" ] && break
    kill -0 "$audacious_pid" 2>/dev/null || { cat "$scratch/audacious.log" >&2; fail "audacious ended"; }
    sleep 0.1
  done
  [ "$(audtool playlist-length)" = "$entries" ] || fail "$(audtool playlist-length) entries, not $entries"
  for _ in $(seq 1 600); do
    [ -s "$scratch/out/$last.wav" ] && [ "$(audtool playback-status)" = stopped ] && break
    sleep 0.1
  done
  [ "$(audtool playback-status)" = stopped ] || fail "still playing after 60 s"
}

quit_audacious() {
  audtool shutdown || true
  wait "$audacious_pid" || true
  audacious_pid=
}

# Each song's file from Audacious equals the export's at the options given:
# a mono export in each channel, a stereo one as it is.
# Usage: compare_with_export "SONG_FILE[#SUBTUNE][:WAV_NAME]..." EXPORT_OPTION...
# (the file writer names a file after the song's, adding -1, -2 ... for
# later entries of the same file)
compare_with_export() {
  local items=$1
  shift
  for item in $items; do
    file=${item%%:*}
    song=${file%%#*}
    song=${song%.*}
    [ "$item" = "$file" ] || song=${item#*:}
    written=$scratch/out/$song.wav
    [ -s "$written" ] || { cat "$scratch/audacious.log" >&2; fail "no $song.wav written"; }
    [ "$(soxi -r "$written")" = 44100 ] && [ "$(soxi -c "$written")" = 2 ] && [ "$(soxi -b "$written")" = 16 ] ||
      fail "$song.wav is not 16-bit stereo at 44100 Hz"
    "$cli" export --format wav16 --rate 44100 "$@" "$scratch/songs/$file" "$scratch/$song-cli.wav"
    sox "$scratch/$song-cli.wav" -t raw "$scratch/$song-cli.raw"
    if [ "$(soxi -c "$scratch/$song-cli.wav")" = 2 ]; then
      sox "$written" -t raw "$scratch/$song-both.raw"
      cmp "$scratch/$song-cli.raw" "$scratch/$song-both.raw" || fail "$song ($*): not the export's samples"
    else
      for channel in 1 2; do
        sox "$written" -t raw "$scratch/$song-$channel.raw" remix "$channel"
        cmp "$scratch/$song-cli.raw" "$scratch/$song-$channel.raw" ||
          fail "$song ($*), channel $channel: not the export's samples ($(stat -c %s "$scratch/$song-$channel.raw") bytes against $(stat -c %s "$scratch/$song-cli.raw"))"
      done
    fi
    echo "$song ($*): $(soxi -s "$written") samples a channel, as exported"
  done
}

# The defaults: the classic engine, one pass.
play_songs "" 2 effects demo-ym2.ym effects.ym
# The playlist's texts and lengths as Audacious shows them.
[ "$(audtool playlist-tuple-data title 2)" = "All effects" ] || fail "title: $(audtool playlist-tuple-data title 2)"
[ "$(audtool playlist-tuple-data artist 2)" = "Quibrel fixtures" ] || fail "artist: $(audtool playlist-tuple-data artist 2)"
[ "$(audtool playlist-song-length 2)" = "0:04" ] || fail "length: $(audtool playlist-song-length 2)"
[ "$(audtool playlist-song-length 1)" = "0:32" ] || fail "length of the YM2 song: $(audtool playlist-song-length 1)"
echo "audtool: $(audtool playlist-song 2), $(audtool playlist-song-length 2); $(audtool playlist-song 1), $(audtool playlist-song-length 1)"
quit_audacious
compare_with_export "demo-ym2.ym effects.ym" --engine classic

# The settings page's choices: the hi-fi engine as a CPC in ACB stereo,
# the loop part once more and a fade; the effects song's length counts the loop.
play_songs "engine=1
machine=3
stereo=3
separation=60
loops=1
fade=1.5" 2 effects demo-ym2.ym effects.ym
[ "$(audtool playlist-song-length 2)" = "0:07" ] || fail "length with a loop: $(audtool playlist-song-length 2)"
quit_audacious
compare_with_export "demo-ym2.ym effects.ym" --engine hifi --machine cpc --stereo acb --separation 60 --loops 1 --fade 1.5

# SNDH songs: each subtune an entry with its name and length (three-subtunes:
# 95 s, the default 3 minutes, 30 s), played on the emulated Atari ST
# whatever the engine; two-tunes (packed with Pack-Ice) plays its second
# subtune last (written as two-tunes-1.wav), as the export plays song.sndh#2.
play_songs "" 5 two-tunes-1 three-subtunes.sndh two-tunes.sndh
for entry in "1 Intro 1:35" "2 Main 3:00" "3 End 0:30" "4 Low 0:02" "5 High 0:03"; do
  set -- $entry
  [ "$(audtool playlist-tuple-data title "$1")" = "$2" ] || fail "entry $1: $(audtool playlist-tuple-data title "$1")"
  [ "$(audtool playlist-song-length "$1")" = "$3" ] || fail "entry $1: $(audtool playlist-song-length "$1")"
done
[ "$(audtool playlist-tuple-data artist 5)" = "Quibrel fixtures" ] || fail "artist: $(audtool playlist-tuple-data artist 5)"
echo "audtool: $(audtool playlist-song 1), $(audtool playlist-song-length 1); $(audtool playlist-song 5), $(audtool playlist-song-length 5)"
quit_audacious
compare_with_export "two-tunes.sndh#2:two-tunes-1"
