#!/bin/bash
# Builds the Debian package with CPack into a temporary directory and checks its
# control fields and contents.
# Usage: deb.sh CPACK BUILD_DIR WORK_DIR VERSION
set -euo pipefail
source "$(dirname "$0")/lib.sh"

cpack=$1
build=$2
work=$3/deb
version=$4
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
arch=$(dpkg --print-architecture)
deb=$work/out/tribolo_${version}_$arch.deb
[ -f "$deb" ] || fail "no $(basename "$deb"), cpack made: $(ls "$work/out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tribolo ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), expected $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"

# Depends as a list of package names, versions dropped.
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort -u)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6 \
    fonts-liberation2 fonts-dejavu-core; do
    grep -qx "$needed" <<<"$depends" || fail "Depends lacks $needed: $(field Depends)"
done
# dpkg-shlibdeps puts a lower bound on each library it found.
field Depends | grep -Eq 'libqt6widgets6 \(>= 6\.[0-9.]+\)' ||
    fail "Depends has no version bound for libqt6widgets6: $(field Depends)"

# Only regular files and their folders, all owned by root, nothing outside /usr.
dpkg-deb -c "$deb" | awk '$2 != "root/root" { exit 1 }' || fail "files not owned by root"
dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '^\./$' | grep -v '^\./usr/' &&
    fail "files outside /usr"

dpkg-deb -x "$deb" "$work/root"
check_tree "$work/root/usr" "$work/root" "$version"
file -b "$work/root/usr/bin/tribolo" | grep -q ', stripped' || fail "binary not stripped"
echo "deb: $(basename "$deb"), Depends: $(field Depends)"
