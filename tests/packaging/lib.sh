# Shared by the packaging tests: checks of an installed tree. Sourced by bash scripts
# that set `set -euo pipefail`.

PACKAGING_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
APP_ID=ch.tribolo.Tribolo

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Reads KEY from the [Desktop Entry] group of a desktop file (untranslated key only).
desktop_key() {
    sed -n "/^\[Desktop Entry\]/,/^\[/s/^$2=//p" "$1" | head -n1
}

# Checks the installed tree under PREFIX (the directory that holds bin/ and share/):
# exactly the expected files, the menu entry pointing at the installed binary and
# icons, every icon of the size its folder names, and the metainfo valid together with
# the desktop entry beside it, with VERSION as its release. TREE_ROOT is the root that
# appstreamcli looks into.
check_tree() {
    local prefix=$1 tree_root=$2 version=$3
    local expected actual
    expected=$(sort "$PACKAGING_DIR/installed_files.txt")
    actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
    [ "$actual" = "$expected" ] ||
        fail "installed files differ from the expected list:
$(diff <(echo "$expected") <(echo "$actual") || true)"

    [ -x "$prefix/bin/tribolo" ] || fail "bin/tribolo is not executable"
    file -b "$prefix/bin/tribolo" | grep -q '^ELF 64-bit LSB pie executable' ||
        fail "bin/tribolo is no executable: $(file -b "$prefix/bin/tribolo")"

    local desktop=$prefix/share/applications/$APP_ID.desktop
    local exec icon
    exec=$(desktop_key "$desktop" Exec)
    icon=$(desktop_key "$desktop" Icon)
    [ "$exec" = tribolo ] || fail "Exec=$exec, expected the installed binary tribolo"
    [ -x "$prefix/bin/$exec" ] || fail "Exec=$exec names no installed binary"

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
    appstreamcli validate-tree --no-net --strict "$tree_root" ||
        fail "appstreamcli validate-tree rejects the installed tree"
}
