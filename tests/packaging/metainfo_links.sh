#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures the project with a maintainer, a home page and a screenshot of its own and
# checks that the metainfo and the package carry them, the metainfo still valid.
# Usage: metainfo_links.sh CMAKE SOURCE_DIR WORK_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"

cmake=$1
source_dir=$2
work=$3/links
rm -rf "$work"
trap 'rm -rf "$work"' EXIT

maintainer='Jane Doe <jane@example.net>'
homepage='https://example.net/tribolo?lang=gsw&view=1'
screenshot='https://example.net/tribolo/main-window.png'
"$cmake" -S "$source_dir" -B "$work" -DTRIBOLO_TESTS=OFF -DTRIBOLO_BENCH=OFF \
    "-DTRIBOLO_MAINTAINER=$maintainer" "-DTRIBOLO_HOMEPAGE=$homepage" \
    "-DTRIBOLO_SCREENSHOT=$screenshot" >"$work.log" 2>&1 || fail "cmake: $(cat "$work.log")"
rm -f "$work.log"

metainfo=$work/packaging/$APP_ID.metainfo.xml
appstream_validate validate "$metainfo" "$metainfo"
grep -qF "<url type=\"homepage\">${homepage//&/&amp;}</url>" "$metainfo" ||
    fail "metainfo has not the home page: $(grep '<url' "$metainfo")"
grep -qF "<image>$screenshot</image>" "$metainfo" ||
    fail "metainfo has not the screenshot: $(grep '<image' "$metainfo")"

cpack_config=$work/CPackConfig.cmake
grep -qF "set(CPACK_PACKAGE_CONTACT \"$maintainer\")" "$cpack_config" ||
    fail "package maintainer: $(grep CPACK_PACKAGE_CONTACT "$cpack_config")"
grep -qF "set(CPACK_DEBIAN_PACKAGE_HOMEPAGE \"$homepage\")" "$cpack_config" ||
    fail "package home page: $(grep CPACK_DEBIAN_PACKAGE_HOMEPAGE "$cpack_config")"
echo "links: metainfo and package take the maintainer, home page and screenshot given"
