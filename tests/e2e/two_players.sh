#!/bin/bash
# Two people play a whole game with the mouse: X wins, the result dialog appears and
# closes with Enter, and Escape ends the program with status 0.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
TRIBOLO=$1

start_game "$TRIBOLO"

for cell in 0 3 1 4; do
    click_cell "$MAIN" "$cell"
done
xdotool search --onlyvisible --name '^Fertig!$' >/dev/null 2>&1 && fail "dialog before the end"
click_cell "$MAIN" 2
dialog=$(wait_window 'Fertig!')

escape_keeps_enter_closes "$dialog" 'Fertig!' "the dialog"

quit_with_escape "$MAIN"
echo "two players: passed"
