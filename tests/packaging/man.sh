#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the manual page with man-db as `man 6 tribolo` shows it and checks what a reader
# finds there: no complaint of the formatter, the whatis line, the sections of a game's
# page, and every button of the README's table of keys with the same keys.
# The options are those that the game's --help lists, and the date is the changelog's.
# Usage: man.sh PAGE VERSION TRIBOLO
set -euo pipefail
source "$(dirname "$0")/lib.sh"

page=$1
version=$2
tribolo=$3

# Every warning of groff counts, also those man-db leaves out by default.
errors=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null) ||
    fail "man cannot render $page: $errors"
[ -z "$errors" ] || fail "man warns about $page: $errors"
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page")

whatis=$(lexgrog "$page") || fail "lexgrog finds no whatis line in $page"
[[ "$whatis" == *': "tribolo - noughts and crosses for two players'* ]] ||
    fail "whatis line: $whatis"
[[ "$(head -n1 <<<"$text")" == "TRIBOLO(6) "* ]] || fail "not in section 6: $(head -n1 <<<"$text")"
date=$(date -u -d "@$(dpkg-parsechangelog -l "$PACKAGING_DIR/../../packaging/changelog" \
    -S Timestamp)" +%F)
[[ "$(tail -n1 <<<"$text")" =~ ^"Tribolo $version "\ +"$date "\ +"TRIBOLO(6)"$ ]] ||
    fail "footer without the version $version and the date $date: $(tail -n1 <<<"$text")"

# The headings, in order, and the text of one section without its indentation.
headings=$(grep -E '^[A-Z][A-Z ]+$' <<<"$text" | paste -sd,)
[ "$headings" = "NAME,SYNOPSIS,DESCRIPTION,HOW TO PLAY,KEYS,OPTIONS,EXIT STATUS,FILES,COPYRIGHT" ] ||
    fail "sections: $headings"
section() {
    awk -v name="$1" '/^[A-Z]/ { inside = ($0 == name); next } inside' <<<"$text" |
        sed 's/^ *//' | sed '/^$/d'
}
# Whether the words $1 stand in the section text $2, wherever man broke its lines and
# however wide it set the spaces of a justified line (wider on Debian 13's man-db).
says() { [[ "$(tr -s ' \n' '  ' <<<"$2")" == *"$1"* ]]; }
# Each option line "  -h, --help  show ..." of the help is an entry "-h, --help" here.
options=$(section OPTIONS)
listed=$(env -u DISPLAY "$tribolo" --help | sed -n 's/^  \(-[^ ]*, --[^ ]*\)  .*/\1/p')
[ -n "$listed" ] || fail "tribolo --help lists no options"
while IFS= read -r entry; do
    grep -qxF -- "$entry" <<<"$options" || fail "OPTIONS has no entry \"$entry\":
$options"
done <<<"$listed"
says 'options of Qt' "$options" || fail "OPTIONS does not name Qt's options"
[[ "$(section FILES)" == None:* ]] || fail "FILES: $(section FILES)"

# Each row "| Button | Keys | What it does |" of the README is a key entry
# "Keys: “Button”" here; the digits that play the cells are named too.
keys=$(section KEYS)
rows=$(awk -F' *\\| *' '/^\| Button \| Keys \|/ { table = 1; getline; next }
                        table && !/^\|/ { exit }
                        table { print $3 ": “" $2 "”" }' "$README")
[ -n "$rows" ] || fail "no table of keys in $README"
while IFS= read -r entry; do
    grep -qxF "$entry" <<<"$keys" || fail "KEYS has no entry \"$entry\":
$keys"
done <<<"$rows"
says 'The digit keys 1 to 9' "$keys" || fail "KEYS does not name the digit keys:
$keys"
echo "man: $(wc -l <<<"$text") lines, $(wc -l <<<"$rows") buttons with their keys"
