#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Alt+A, pressed again and again, lets the computer play both sides until the result
# dialog appears; Enter closes it and Escape ends the program with status 0.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
TRIBOLO=$1
XPROBE=$2

start_game "$TRIBOLO"

# Each press plays one move: its mark shows, or with the last one the result dialog.
presses=0
marks=.........
while ! dialog_up && ! game_over "$marks"; do
    focus_window "$MAIN"
    xdotool key alt+a
    presses=$((presses + 1))
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        dialog_up && break
        marks=$(board "$MAIN" 2>/dev/null || true)
        [ "$(marks_in "$marks")" -ge "$presses" ] && break
        sleep 0.05
    done
    dialog_up || [ "$(marks_in "$marks")" -eq "$presses" ] ||
        fail "after $presses presses the board shows \"$marks\""
done
dialog=$(wait_window 'Fertig!')
close_result_dialog "$dialog"
final=$(board "$MAIN")
game_over "$final" || fail "the result dialog came on the running game \"$final\""
[ "$(marks_in "$final")" -ge 8 ] || fail "the computer ended the game after $(marks_in "$final") moves"

quit_with_escape "$MAIN"
echo "automatic moves: passed, the game \"$final\""
