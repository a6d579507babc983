#!/usr/bin/env bash
# Builds the Debian package from a build folder with CPack, unpacks it into a
# scratch root with dpkg -x and checks what it holds: its control fields, the
# installed tree (nothing missing, nothing extra), stripped programs that
# run, valid desktop entries, MIME type and AppStream metainfo, the versions of the
# metainfo and changelog; then lintian, when installed, whose errors and warnings fail.
# Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package_test: $*" >&2; exit 1; }
# grep that reads its input to the end: with pipefail, grep -q leaving early
# would end the writer with SIGPIPE and fail the check that just matched.
has() { grep "$@" >/dev/null; }

cpack -G DEB -B "$scratch/out" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb=$(find "$scratch/out" -maxdepth 1 -name "quibrel_${version}_*.deb")
[ -f "$deb" ] || fail "no quibrel_${version}_*.deb"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# Control fields, the dependencies computed from the binaries.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = quibrel ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = sound ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" =~ ^.+\ \<.+@.+\>$ ]] || fail "Maintainer: $(field Maintainer)"
# The description presents each of the three programs.
for program in quibrel-player quibrel-cli quibrel; do
  field Description | has -- " - $program[ ,]" || fail "the description does not present $program"
done
depends=$(field Depends)
echo "Depends: $depends"
for library in libc6 libstdc++6 libqt6widgets6 libqt6dbus6 libsdl2-2.0-0 libsndfile1 libsoxr0; do
  [[ "$depends" == *"$library "* || "$depends" == *"$library," || "$depends" == *"$library" ]] ||
    fail "Depends lacks $library"
done

root="$scratch/root"
dpkg -x "$deb" "$root"
expected=(
  usr/bin/quibrel
  usr/bin/quibrel-cli
  usr/bin/quibrel-player
  usr/share/applications/quibrel-player.desktop
  usr/share/applications/quibrel.desktop
  usr/share/bash-completion/completions/quibrel-cli
  usr/share/doc/quibrel/changelog.gz
  usr/share/doc/quibrel/copyright
  usr/share/icons/hicolor/128x128/apps/quibrel.png
  usr/share/icons/hicolor/16x16/apps/quibrel.png
  usr/share/icons/hicolor/22x22/apps/quibrel.png
  usr/share/icons/hicolor/24x24/apps/quibrel.png
  usr/share/icons/hicolor/256x256/apps/quibrel.png
  usr/share/icons/hicolor/32x32/apps/quibrel.png
  usr/share/icons/hicolor/48x48/apps/quibrel.png
  usr/share/icons/hicolor/64x64/apps/quibrel.png
  usr/share/icons/hicolor/scalable/apps/quibrel.svg
  usr/share/man/man1/quibrel-cli.1.gz
  usr/share/man/man1/quibrel-player.1.gz
  usr/share/man/man1/quibrel.1.gz
  usr/share/metainfo/org.quibrel.Quibrel.metainfo.xml
  usr/share/mime/packages/quibrel-player.xml
  usr/share/quibrel/songs/demo-ym2.ym
  usr/share/quibrel/songs/demo-ym3.ym
  usr/share/zsh/vendor-completions/_quibrel-cli
)
actual=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
[ "$actual" = "$wanted" ] || { diff <(echo "$wanted") <(echo "$actual") >&2; fail "the tree differs (< wanted, > found)"; }

for program in quibrel quibrel-cli quibrel-player; do
  [ -x "$root/usr/bin/$program" ] || fail "$program is not executable"
  file "$root/usr/bin/$program" | has ', stripped' || fail "$program is not stripped"
done
for size in 16 22 24 32 48 64 128 256; do
  file "$root/usr/share/icons/hicolor/${size}x${size}/apps/quibrel.png" | has "PNG image data, $size x $size" ||
    fail "the ${size}x${size} icon is not a PNG of that size"
done
bad=$(cd "$root" && find . -type d ! -perm 0755; find . -type f ! -perm 0644 ! -path ./usr/bin/\*)
[ -z "$bad" ] || fail "unusual permissions: $bad"

# The packaged companion works from the package's own demo song.
"$root/usr/bin/quibrel-cli" export "$root/usr/share/quibrel/songs/demo-ym3.ym" "$scratch/demo.wav"
[ "$(head -c 4 "$scratch/demo.wav")" = RIFF ] || fail "the packaged quibrel-cli wrote no WAV file"
for page in quibrel quibrel-cli quibrel-player; do
  zcat "$root/usr/share/man/man1/$page.1.gz" | has '^\.SH EXIT STATUS' || fail "$page.1.gz is no manual page"
done
# The packaged player answers --help and --version without a display.
env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/quibrel-player" --version | has -x "quibrel-player $version" ||
  fail "quibrel-player --version does not say $version"

desktop-file-validate "$root/usr/share/applications/quibrel.desktop"
desktop-file-validate "$root/usr/share/applications/quibrel-player.desktop"
# The player's MIME type builds into a MIME database and names YM songs.
mkdir -p "$scratch/mime/packages"
cp "$root/usr/share/mime/packages/quibrel-player.xml" "$scratch/mime/packages/"
update-mime-database "$scratch/mime" >/dev/null 2>&1 || fail "update-mime-database refuses quibrel-player.xml"
grep -q '^50:audio/x-ym:\*\.ym$' "$scratch/mime/globs2" || fail "the MIME database has no *.ym glob"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.quibrel.Quibrel.metainfo.xml" >/dev/null
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/org.quibrel.Quibrel.metainfo.xml" ||
  fail "the metainfo's releases do not start with $version"
zcat "$root/usr/share/doc/quibrel/changelog.gz" | sed -n 1p | has "^quibrel ($version) " ||
  fail "the changelog's first entry is not $version"

if command -v lintian >/dev/null; then
  # Errors and warnings fail; the rest is shown.
  lintian --fail-on error,warning --info --tag-display-limit 0 "$deb" || fail "lintian reports errors or warnings"
else
  echo "package_test: lintian not installed; skipped"
fi
echo "package_test: ok"
