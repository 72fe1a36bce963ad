#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Input is handled in the order it came, and the bells are counted at the X server:
# Alt+N at once followed by a click on a cell leaves that mark on the new board; a double
# click on a free cell is one move and no bell; a refused click rings one bell, the end
# of a game three.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
TRIBOLO=$1
XPROBE=$2

start_game "$TRIBOLO" bells keyboard

click_cell "$MAIN" 0
click_cell "$MAIN" 4
wait_board "$MAIN" X...O....
xdotool key alt+n mousemove --sync --window "$MAIN" "$(cell_x 8)" "$(cell_y 8)" click 1
wait_board "$MAIN" ........X
expect_bells 0 "after a new game and a move"

xdotool mousemove --sync --window "$MAIN" "$(cell_x 4)" "$(cell_y 4)" click --repeat 2 --delay 80 1
wait_board "$MAIN" ....O...X
click_cell "$MAIN" 0 # shows that the double click has been handled
wait_board "$MAIN" X...O...X
expect_bells 0 "after a double click on a free cell"

click_cell "$MAIN" 4 # occupied
click_cell "$MAIN" 2
wait_board "$MAIN" X.O.O...X
expect_bells 1 "after a click on an occupied cell"

click_cell "$MAIN" 6
click_cell "$MAIN" 1
click_cell "$MAIN" 3 # X holds the left column
dialog=$(wait_window 'Fertig!')
expect_bells 4 "when the result dialog has come up"
close_result_dialog "$dialog"
wait_board "$MAIN" XOOXO.X.X

focus_window "$MAIN"
click_cell "$MAIN" 5 # after the end of the game
xdotool key alt+n
wait_board "$MAIN" .........
expect_bells 5 "after a click on a finished game"

xdotool key Escape
wait_app_exit
echo "input order: passed"
