#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real pointer over the board, read back from the X server: the X, O and prohibition
# images over the cells, the arrow over the gaps; and the rules window opened with Alt+R
# and closed with Enter.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
TRIBOLO=$1
XPROBE=$2
PICTURES=$3

# Waits for the pointer to show the given image ("arrow": none of ours).
expect_pointer() {
    local want=$1
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        if [ "$want" = arrow ]; then
            local ours=0
            for icon in move_x move_o move_not; do
                "$XPROBE" cursor-is "$PICTURES/$icon.ico" && ours=1
            done
            [ "$ours" = 0 ] && return 0
        elif "$XPROBE" cursor-is "$PICTURES/$want.ico"; then
            return 0
        fi
        sleep 0.05
    done
    fail "pointer is not $want but $("$XPROBE" cursor) at step: $2"
}

move_in() { xdotool mousemove --sync --window "$MAIN" "$1" "$2"; }

start_game "$TRIBOLO"

move_in 112 132 # the gap between cells 0 and 1, on the grid line
expect_pointer arrow "gap"
move_in "$(cell_x 4)" "$(cell_y 4)"
expect_pointer move_x "empty cell, X to move"
move_in 112 132
expect_pointer arrow "back on the gap"
move_in "$(cell_x 4)" "$(cell_y 4)"
expect_pointer move_x "centre again"
xdotool click 1
expect_pointer arrow "after the move"
move_in $(($(cell_x 4) + 3)) $(($(cell_y 4) + 3))
expect_pointer move_not "the played cell"
move_in 112 132
move_in "$(cell_x 0)" "$(cell_y 0)"
expect_pointer move_o "empty cell, O to move"
move_in 380 60 # beside the title, over the window's surface
expect_pointer arrow "window surface"

focus_window "$MAIN"
xdotool key alt+r
rules=$(wait_window 'Tribolo Regle')
escape_keeps_enter_closes "$rules" 'Tribolo Regle' "the rules window"

quit_with_escape "$MAIN"
echo "pointer: passed"
