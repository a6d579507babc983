#!/usr/bin/env bash
# The Debian packages beside `quibrel`: CPack makes libquibrel0,
# libquibrel-dev, gstreamer1.0-quibrel and audacious-plugin-quibrel, each
# holding its own files where its host looks, with dependencies computed
# from its binaries (and on libquibrel0 at this version), and lintian finds
# no error or warning in any of them.
# Usage: package_split_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package_split_test: $*" >&2; exit 1; }
# grep that reads its input to the end: with pipefail, grep -q leaving early
# would end the writer with SIGPIPE and fail the check that just matched.
has() { grep "$@" >/dev/null; }

cpack -G DEB -B "$scratch/out" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
arch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)

# package, section, what its Depends must name (separated by |), files it holds
check() {
  local package=$1 section=$2 depends_on=$3
  shift 3
  local deb
  deb=$(find "$scratch/out" -maxdepth 1 -name "${package}_${version}_*.deb")
  [ -f "$deb" ] || fail "no ${package}_${version}_*.deb"
  [ "$(dpkg-deb --field "$deb" Package)" = "$package" ] || fail "$package: Package is $(dpkg-deb --field "$deb" Package)"
  [ "$(dpkg-deb --field "$deb" Section)" = "$section" ] || fail "$package: Section is $(dpkg-deb --field "$deb" Section)"
  local depends
  depends=$(dpkg-deb --field "$deb" Depends)
  echo "$package: Depends: $depends"
  local IFS_before=$IFS library
  IFS='|'
  for library in $depends_on; do
    [[ ", $depends," == *", $library"[\ ,]* ]] || fail "$package: Depends lacks $library"
  done
  IFS=$IFS_before
  local root=$scratch/root-$package
  dpkg-deb -x "$deb" "$root"
  local actual wanted
  actual=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
  wanted=$(printf '%s\n' "$@" usr/share/doc/"$package"/changelog.gz usr/share/doc/"$package"/copyright | LC_ALL=C sort)
  [ "$actual" = "$wanted" ] || { diff <(echo "$wanted") <(echo "$actual") >&2; fail "$package: the tree differs (< wanted, > found)"; }
  lintian --fail-on error,warning --tag-display-limit 0 "$deb" || fail "$package: lintian reports errors or warnings"
}

check libquibrel0 libs "libc6|libstdc++6|libsoxr0" \
  "usr/lib/$arch/libquibrel.so.0" "usr/lib/$arch/libquibrel.so.$version" usr/share/lintian/overrides/libquibrel0
check libquibrel-dev libdevel "libquibrel0 (= $version)" \
  "usr/lib/$arch/libquibrel.so" usr/include/quibrel/quibrel.h "usr/lib/$arch/pkgconfig/quibrel.pc"
check gstreamer1.0-quibrel sound "libquibrel0 (= $version)|libgstreamer1.0-0|libgstreamer-plugins-base1.0-0" \
  "usr/lib/$arch/gstreamer-1.0/libgstquibrel.so"
check audacious-plugin-quibrel sound "libquibrel0 (= $version)|libaudcore5" \
  "usr/lib/$arch/audacious/Input/quibrel.so"

# The library's shlibs name its package, so that programs built on it depend on it.
dpkg-deb --ctrl-tarfile "$scratch/out/libquibrel0_${version}_"*.deb | tar -xO ./shlibs | has -x "libquibrel 0 libquibrel0 (= $version)" ||
  fail "libquibrel0 has no shlibs line for libquibrel.so.0"
echo "package_split_test: ok"
