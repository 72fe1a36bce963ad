#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The one licence, GPL version 3 or later, wherever the project states it: the full text in
# COPYING, the notice in the README, the SPDX expression of the metainfo, and the Debian
# copyright file, read by Debian's own parser of its machine-readable format.
# Usage: licence.sh PYTHON3 COPYRIGHT METAINFO
set -euo pipefail
source "$(dirname "$0")/lib.sh"

python3=$1
copyright=$2
metainfo=$3

cmp -s "$PACKAGING_DIR/../../COPYING" /usr/share/common-licenses/GPL-3 ||
    fail "COPYING is not the text of /usr/share/common-licenses/GPL-3"

notice=$(sed -n '/^## Licence$/,/^## /p' "$README" | tr '\n' ' ')
for words in "GNU General Public License" "either version 3" "any later version" \
    GPL-3.0-or-later COPYING; do
    grep -qF "$words" <<<"$notice" || fail "the README's licence notice lacks \"$words\""
done

grep -qF '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
    fail "metainfo: $(grep project_license "$metainfo")"

"$python3" - "$copyright" <<'EOF' || fail "$copyright is no sound machine-readable copyright file"
import sys
from debian.copyright import Copyright

with open(sys.argv[1], encoding="utf-8") as f:
    copyright = Copyright(f, strict=True)
header = copyright.header
dep5 = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
assert header.format == dep5, header.format
assert header.upstream_name == "Tribolo", header.upstream_name
texts = {p.license.synopsis: p.license.text for p in copyright.all_license_paragraphs()}
files = list(copyright.all_files_paragraphs())
assert files, "no Files paragraph"
for paragraph in files:
    assert paragraph.copyright, f"{paragraph.files}: no Copyright"
    name = paragraph.license.synopsis
    assert paragraph.license.text or texts.get(name), f"{paragraph.files}: {name} has no text"
game = copyright.find_files_paragraph("game/rules.cpp")
assert game is not None and game.license.synopsis == "GPL-3+", "the game is not under GPL-3+"
assert "/usr/share/common-licenses/GPL-3" in texts["GPL-3+"], "GPL-3+ names not Debian's copy"
EOF
echo "licence: GPL-3.0-or-later in COPYING, README, metainfo and $(basename "$copyright")"
