#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Enter alone, after one mouse click on "Automatische Zuug", lets the computer play the
# whole game up to the result dialog: the focus stays on the button through every busy
# mode. Enter closes the dialog, and Enter after it starts a new game, as the focus has
# gone from the disabled button to "Nöis Schpiil"; the program keeps running.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
TRIBOLO=$1
XPROBE=$2

start_game "$TRIBOLO" keyboard

xdotool mousemove --sync --window "$MAIN" 380 104 click 1 # the button's centre
moves=0
while :; do
    # The next mark, or the dialog, which may cover the board and, once up, stays.
    marks=
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        marks=$(board "$MAIN" 2>/dev/null || true)
        dialog_up && break
        [ "$(marks_in "$marks")" -gt "$moves" ] && break
        app_running || fail "the program ended after $moves moves"
        sleep 0.05
    done
    dialog_up && break
    [ "$(marks_in "$marks")" -eq $((moves + 1)) ] || fail "after $moves moves: \"$marks\""
    moves=$((moves + 1))
    game_over "$marks" && break
    xdotool key Return
done

dialog=$(wait_window 'Fertig!')
close_result_dialog "$dialog"
final=$(board "$MAIN")
game_over "$final" || fail "the result dialog came on the running game \"$final\""
[ "$(marks_in "$final")" -le $((moves + 1)) ] || fail "more than one move at the end: \"$final\""
[ "$(marks_in "$final")" -ge 8 ] || fail "the computer lost: \"$final\""

focus_window "$MAIN"
xdotool key Return
wait_board "$MAIN" .........
app_running || fail "Enter after the game ended the program"
xdotool search --onlyvisible --name '^Tribolo$' >/dev/null || fail "the main window is gone"

xdotool key Escape
wait_app_exit
echo "enter key: passed, the game \"$final\" played by Enter"
