#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two clones of the same commit, in folders of different names and at different times,
# built and packaged as `make package` does it, give the same bytes of the Debian package;
# every file in it and the package's own parts are dated to the changelog's newest entry.
# Usage: reproducible.sh CMAKE CPACK SOURCE_DIR WORK_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"

cmake=$1
cpack=$2
source_dir=$3
work=$4/reproducible
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"
git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1 ||
    { echo "reproducible: the sources are no git checkout to clone"; exit 77; }

package() { # clone folder
    local src=$work/$1
    git clone -q "$source_dir" "$src"
    {
        "$cmake" -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=Release -DTRIBOLO_TESTS=OFF &&
            "$cmake" --build "$src/build" -j "$(nproc)" &&
            (cd "$src/build" && "$cpack" -G DEB)
    } >"$work/$1.log" 2>&1 || fail "building the package in $1: $(tail -n 30 "$work/$1.log")"
    ls "$src"/build/tribolo_*.deb
}
first=$(package a)
second=$(package second-clone)
cmp "$first" "$second" || fail "the two packages differ:
$(diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second") || true)
$(diff <(cd "$work/a/build" && dpkg-deb -I "$first") <(dpkg-deb -I "$second") || true)"

# The date: the ar members, the control files and the data files.
epoch=$(dpkg-parsechangelog -l "$source_dir/packaging/changelog" -S Timestamp)
stamp=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M')
undated=$(TZ=UTC ar tv "$first" | grep -v " $(date -u -d "@$epoch" '+%b %e %H:%M %Y') " || true)
[ -z "$undated" ] || fail "package parts not of $stamp: $undated"
for part in --ctrl-tarfile --fsys-tarfile; do
    undated=$(dpkg-deb "$part" "$first" | TZ=UTC tar -tvf - | grep -vF " $stamp " || true)
    [ -z "$undated" ] || fail "files not of $stamp: $undated"
done
echo "reproducible: $(basename "$first") the same from two clones, $(stat -c %s "$first") bytes of $stamp"
