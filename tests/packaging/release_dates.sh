#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The changelog dates the releases: the metainfo lists every entry of it, newest first, with
# its version, its date and its changes, and the manual page carries the newest date. Read
# by Debian's parser of changelogs and by Python's XML parser, for the build's own files
# and for a clone of the sources with one more entry in its changelog, as a new version
# would add it.
# Usage: release_dates.sh CMAKE SOURCE_DIR BUILD_DIR WORK_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"

cmake=$1
source_dir=$2
build=$3
work=$4/release-dates
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"

# What the changelog $1 says, one line per entry: version, date (UTC) and the changes, each
# item joined into one line and the items parted by " | ".
from_changelog() {
    local count offset version epoch changes
    count=$(dpkg-parsechangelog -l "$1" --all --format rfc822 -S Version | grep -c .)
    for ((offset = 0; offset < count; offset++)); do
        version=$(dpkg-parsechangelog -l "$1" -o "$offset" -c 1 -S Version)
        epoch=$(dpkg-parsechangelog -l "$1" -o "$offset" -c 1 -S Timestamp)
        changes=$(dpkg-parsechangelog -l "$1" -o "$offset" -c 1 -S Changes | tail -n +4 |
            sed 's/^ *//' | tr '\n' ' ' | sed 's/^\* //; s/ \* / | /g; s/ *$//')
        echo "$version $(date -u -d "@$epoch" +%F) $changes"
    done
}
# The same from the metainfo $1.
from_metainfo() {
    python3 - "$1" <<'PY'
import sys
import xml.etree.ElementTree as ET

for release in ET.parse(sys.argv[1]).getroot().find("releases"):
    items = [" ".join("".join(li.itertext()).split()) for li in release.iter("li")]
    print(release.get("version"), release.get("date"), " | ".join(items))
PY
}
check() { # changelog metainfo manual-page
    local expected actual newest
    expected=$(from_changelog "$1")
    actual=$(from_metainfo "$2")
    [ "$actual" = "$expected" ] || fail "the metainfo's releases are not the changelog's:
$(diff <(echo "$expected") <(echo "$actual") || true)"
    newest=$(date -u -d "@$(dpkg-parsechangelog -l "$1" -S Timestamp)" +%F)
    grep -qx "\.TH TRIBOLO 6 $newest .*" "$3" || fail "the manual page is not of $newest: $(grep '^\.TH' "$3")"
}

check "$source_dir/packaging/changelog" "$build/packaging/$APP_ID.metainfo.xml" \
    "$build/packaging/tribolo.6"

# A new version: an entry of two changes, a day later, and late in its time zone, where UTC
# has the next day already. Characters of XML in the text.
git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1 ||
    { echo "release dates: the sources are no git checkout to clone"; exit 77; }
git clone -q "$source_dir" "$work/src"
changelog=$work/src/packaging/changelog
{
    printf 'tribolo (9.99) unstable; urgency=medium\n\n'
    printf '  * Fewer clicks & <faster> moves, with a change that is long enough\n'
    printf '    to go on in a second line.\n'
    printf '  * One more change.\n\n'
    printf ' -- Tribolo developers <tribolo@example.org>  Sat, 19 Dec 2026 23:30:00 -0200\n\n'
    cat "$changelog"
} >"$changelog.new"
mv "$changelog.new" "$changelog"
"$cmake" -S "$work/src" -B "$work/build" -DTRIBOLO_TESTS=OFF >"$work/cmake.log" 2>&1 ||
    fail "cmake: $(cat "$work/cmake.log")"
check "$changelog" "$work/build/packaging/$APP_ID.metainfo.xml" "$work/build/packaging/tribolo.6"
grep -q '<release version="9.99" date="2026-12-20"' "$work/build/packaging/$APP_ID.metainfo.xml" ||
    fail "the new release is not of the day in UTC"
metainfo=$work/build/packaging/$APP_ID.metainfo.xml
appstream_validate validate "$metainfo" "$metainfo" >/dev/null
echo "release dates: $(from_changelog "$changelog" | wc -l) releases as the changelog has them"
