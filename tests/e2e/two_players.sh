#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two people play a whole game with the mouse: X wins, the result dialog appears and
# closes with Enter, and Escape ends the program with status 0.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
TRIBOLO=$1
XPROBE=$2

start_game "$TRIBOLO" bells

for cell in 0 3 1 4; do
    click_cell "$MAIN" "$cell"
done
# A click on an occupied cell beeps once the program has handled the clicks before it,
# however slowly: a dialog that one of them opened, modal, would have taken it instead.
click_cell "$MAIN" 0
for _ in $(seq "$E2E_WAIT_STEPS"); do
    dialog_up && fail "dialog before the end"
    [ "$(grep -c '^bell ' "$E2E_TMP/bells")" -ge 1 ] && break
    sleep 0.05
done
dialog_up && fail "dialog before the end"
expect_bells 1 "after a click on an occupied cell"
click_cell "$MAIN" 2
dialog=$(wait_window 'Fertig!')

escape_keeps_enter_closes "$dialog" 'Fertig!' "the dialog"

quit_with_escape "$MAIN"
echo "two players: passed"
