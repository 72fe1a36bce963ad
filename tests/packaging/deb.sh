#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with CPack into a temporary directory, checks its control
# fields, contents and binary, and has Debian's checker lintian judge it.
# Usage: deb.sh CPACK BUILD_DIR WORK_DIR VERSION HARDENED
# HARDENED is 1 when the build has Debian's hardening flags; Debug and sanitizer builds,
# whose packages are for testing only, lack them.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

cpack=$1
build=$2
work=$3/deb
version=$4
hardened=$5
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
# The build's defaults: a reserved example address, and no home page to claim.
[ "$(field Maintainer)" = "Tribolo developers <tribolo@example.org>" ] ||
    fail "Maintainer: $(field Maintainer)"
[ -z "$(field Homepage)" ] || fail "Homepage: $(field Homepage), but none was given"

# Depends as a list of package names, versions dropped. Qt's core library is
# libqt6core6t64 on Debian 13, renamed there for the 64-bit time_t.
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort -u)
for needed in libqt6widgets6 libqt6gui6 'libqt6core6(t64)?' libqt6dbus6 libc6 'libstdc\+\+6' \
    fonts-liberation2 fonts-dejavu-core; do
    grep -qEx "$needed" <<<"$depends" || fail "Depends lacks $needed: $(field Depends)"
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

# The binary as Debian strips its own: no symbols, no compiler notes. Built as Debian
# builds its own: the relocations read-only and bound at start-up, the stack protector in.
game=$work/root/usr/games/tribolo
file -b "$game" | grep -q ', stripped' || fail "games/tribolo is not stripped"
grep -qF ' .comment ' <<<"$(readelf -SW "$game")" && fail "games/tribolo keeps its .comment"
suppressed=()
if [ "$hardened" = 1 ]; then
    grep -q GNU_RELRO <<<"$(readelf -lW "$game")" || fail "games/tribolo has writable relocations"
    grep -q 'FLAGS.*BIND_NOW' <<<"$(readelf -dW "$game")" || fail "games/tribolo binds lazily"
    grep -q ' U __stack_chk_fail' <<<"$(nm -D "$game")" ||
        fail "games/tribolo has no stack protector"
else
    suppressed+=(hardening-no-relro hardening-no-bindnow hardening-no-fortify-functions)
fi
# lintian validates the metainfo with appstreamcli too, where AppStream 1.0 (Debian 13)
# fails it for want of a home page when the build was given none; check_tree has
# validated it strictly but for that.
if appstream_misses_homepage "$work/root/usr/share/metainfo/$APP_ID.metainfo.xml"; then
    suppressed+=(appstream-metadata-validation-failed)
fi

# The newest changelog entry is this release, on the day the metainfo gives.
zcat "$work/root/usr/share/doc/tribolo/changelog.gz" >"$work/changelog"
changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[ "$changelog_version" = "$version" ] ||
    fail "the changelog's newest entry is $changelog_version, the package $version"
changelog_date=$(date -u -d "@$(dpkg-parsechangelog -l "$work/changelog" -S Timestamp)" +%F)
grep -q "<release version=\"$version\" date=\"$changelog_date\"" \
    "$work/root/usr/share/metainfo/$APP_ID.metainfo.xml" ||
    fail "the metainfo's release $version is not of $changelog_date, as the changelog's"

# Debian's own checker, the information tags included: any tag fails (but those of the
# missing hardening in a build without it, and the above).
suppress=$(IFS=,; echo "${suppressed[*]}")
lintian --display-info --fail-on error,warning,info ${suppress:+--suppress-tags "$suppress"} "$deb" \
    >"$work/lintian.log" 2>&1 ||
    fail "lintian rejects the package: $(cat "$work/lintian.log")"
grep -E '^[A-Z]: ' "$work/lintian.log" && fail "lintian has tags for the package"
echo "deb: $(basename "$deb"), Depends: $(field Depends)"
