#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compiles the configured Windows resource script with mingw-w64's windres, reads the
# compiled resources back and checks the icon and the version block.
# Usage: windows_resource.sh WINDRES HOST_COMPILER RC_FILE ICO_FILE VERSION WORK_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"

windres=$1
cpp=$2
rc=$3
ico=$4
version=$5
work=$6/windres
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"

# Without the mingw-w64 compiler at hand, the host compiler preprocesses the script.
"$windres" --preprocessor="$cpp" --preprocessor-arg=-E --preprocessor-arg=-xc \
    --preprocessor-arg=-DRC_INVOKED -i "$rc" -o "$work/tribolo.res" -O res ||
    fail "windres cannot compile $rc"
"$windres" -i "$work/tribolo.res" -O rc >"$work/decompiled.rc"
grep -v "^ *0x" "$work/decompiled.rc" >"$work/summary.rc"

# "1.00" as text, and 1,0,0,0 as numbers: each dotted part in decimal, missing ones 0.
IFS=. read -r -a parts <<<"$version"
numbers=()
for i in 0 1 2 3; do numbers+=($((10#${parts[i]:-0}))); done
numbers_rc=$(IFS=,; echo "${numbers[*]}" | sed 's/,/, /g')

expect() {
    grep -qF -- "$1" "$work/summary.rc" || fail "the compiled resources lack: $1
$(cat "$work/summary.rc")"
}
expect " FILEVERSION $numbers_rc"
expect " PRODUCTVERSION $numbers_rc"
expect "VALUE \"FileVersion\", \"$version\""
expect "VALUE \"ProductVersion\", \"$version\""
expect "VALUE \"ProductName\", \"Tribolo\""
expect " FILETYPE 0x1"

# The icon group must list the images of the program picture, as its file's directory
# does: width, height, colour count, bytes of each image.
count=$(od -An -tu2 -j4 -N2 "$ico" | tr -d ' ')
expect "Has $count elements."
for ((i = 0; i < count; i++)); do
    read -r w h c <<<"$(od -An -tu1 -j$((6 + 16 * i)) -N3 "$ico")"
    bytes=$(od -An -tu4 -j$((6 + 16 * i + 8)) -N4 "$ico" | tr -d ' ')
    entry=$(printf '"\\%03o\\%03o\\%03o\\000", 1, 4, 0x%xL, %d' "$w" "$h" "$c" "$bytes" $((i + 1)))
    expect "$entry"
done
echo "windres: $count icon images, version $version ($numbers_rc)"
