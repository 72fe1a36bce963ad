# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the packaging tests: checks of an installed tree. Sourced by bash scripts
# that set `set -euo pipefail`.

PACKAGING_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
README=$PACKAGING_DIR/../../README.md
# The page that lists what is installed where.
PACKAGING_DOC=$PACKAGING_DIR/../../docs/packaging.md
APP_ID=ch.tribolo.Tribolo

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Reads KEY from the [Desktop Entry] group of a desktop file (untranslated key only).
desktop_key() {
    sed -n "/^\[Desktop Entry\]/,/^\[/s/^$2=//p" "$1" | head -n1
}

# The installed files that the table headed "| Path | What |" of docs/packaging.md lists,
# relative to the prefix, one a line. A path with <N> in it stands for one file for each N
# of the "N = 16, 32, ..." in its row.
documented_files() {
    awk '
        /^\| Path \| What \|/ { table = 1; next }
        table && !/^\|/ { exit }
        table && /^\| `/ {
            split($0, cells, "`")
            path = cells[2]
            if (path !~ /<N>/) { print path; next }
            if (!match($0, /N = [0-9, ]+/)) { print "no N = ... in: " $0 >"/dev/stderr"; exit 1 }
            list = substr($0, RSTART + 4, RLENGTH - 4)
            gsub(/ /, "", list)
            count = split(list, values, ",")
            for (i = 1; i <= count; i++) {
                file = path
                gsub(/<N>/, values[i], file)
                print file
            }
        }' "$PACKAGING_DOC"
}

# The version of appstreamcli, and whether it is AppStream 0.16 (Debian 12) rather than 1.0
# (Debian 13).
appstream_version() { appstreamcli --version | sed -n 's/^AppStream version: //p'; }
appstream_before_1() { dpkg --compare-versions "$(appstream_version)" lt 1.0; }
# Whether AppStream 1.0 warns of the metainfo $1 that it has no home page: a build given
# none rightly lacks it.
appstream_misses_homepage() {
    ! appstream_before_1 && ! grep -q '<url type="homepage">' "$1"
}

# appstreamcli's strict validation, `appstreamcli validate|validate-tree --no-net --strict
# PATH`, where any error, warning or information fails, but for what one release's AppStream
# cannot be given in metadata that suits the other: AppStream 0.16 knows no <developer> of
# AppStream 1.0, and 1.0 warns of a missing home page. METAINFO is the file validated, or
# the one in the tree. Prints appstreamcli's output and fails on any other finding.
appstream_validate() { # validate|validate-tree PATH METAINFO
    local output status=0 findings pattern allowed=()
    output=$(appstreamcli "$1" --no-net --strict "$2" 2>&1) || status=$?
    echo "$output"
    [ "$status" != 0 ] || return 0
    if appstream_before_1; then
        allowed+=('I: [^ ]+:[0-9]+: unknown-tag developer')
    elif appstream_misses_homepage "$3"; then
        allowed+=('W: [^ ]+:~: url-homepage-missing')
    fi
    findings=$(grep -E '^ *[EWI]: ' <<<"$output" | sed 's/^ *//') || true
    for pattern in "${allowed[@]}"; do
        findings=$(grep -Evx "$pattern" <<<"$findings") || true
    done
    if [ -n "$findings" ] || ! grep -qE '^ *[EWI]: ' <<<"$output"; then
        fail "appstreamcli $(appstream_version) rejects $2: ${findings:-$output}"
    fi
}

# Checks the installed tree under PREFIX (the directory that holds games/ and share/):
# exactly the files of docs/packaging.md's table, the menu entry pointing at the installed
# game and icons, every icon of the size its folder names, and the metainfo valid together
# with the desktop entry beside it, with VERSION as its release. TREE_ROOT is the root
# that appstreamcli looks into.
check_tree() {
    local prefix=$1 tree_root=$2 version=$3
    local expected actual
    expected=$(documented_files | sort)
    [ -n "$expected" ] || fail "no table of installed files in $PACKAGING_DOC"
    actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
    [ "$actual" = "$expected" ] ||
        fail "installed files differ from the table of docs/packaging.md (< table, > installed):
$(diff <(echo "$expected") <(echo "$actual") || true)"

    [ -x "$prefix/games/tribolo" ] || fail "games/tribolo is not executable"
    file -b "$prefix/games/tribolo" | grep -q '^ELF 64-bit LSB pie executable' ||
        fail "games/tribolo is no executable: $(file -b "$prefix/games/tribolo")"

    local desktop=$prefix/share/applications/$APP_ID.desktop
    local exec icon
    exec=$(desktop_key "$desktop" Exec)
    icon=$(desktop_key "$desktop" Icon)
    # Started by name: Debian has /usr/games and /usr/local/games on its users' PATH.
    [ "$exec" = tribolo ] || fail "Exec=$exec, expected the installed game tribolo"
    [ -x "$prefix/games/$exec" ] || fail "Exec=$exec names no installed game"

    local size png info
    for size in 16 32 48 64 128 256; do
        png=$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png
        [ -f "$png" ] || fail "no icon $icon in ${size}x${size}"
        info=$(file -b "$png")
        [[ "$info" == "PNG image data, $size x $size,"* ]] ||
            fail "${size}x${size}/apps/$icon.png is $info"
    done
    file -b "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" | grep -q '^SVG' ||
        fail "scalable/apps/$icon.svg is no SVG"

    local metainfo=$prefix/share/metainfo/$APP_ID.metainfo.xml
    grep -q "<release version=\"$version\"" "$metainfo" ||
        fail "the metainfo names no release $version: $(grep '<release ' "$metainfo")"
    appstream_validate validate-tree "$tree_root" "$metainfo"
}
