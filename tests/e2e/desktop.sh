#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game under a real window manager, started as a user starts it: its command typed
# into a terminal, then played by keys alone. The window manager and the program hand the
# keyboard around; nothing here gives a window of the game the focus.
#   a digit plays at start;
#   a window that covers the game takes the keyboard, and the window manager's switcher
#   (Alt+Tab) brings the game back;
#   each of three games played to its end shows "Fertig!" on top with the keyboard, Enter
#   closes it, and Alt+N and a digit play in the main window again;
#   "Regle" brings the rules window to the front with the keyboard, also when the main
#   window had it.
# Usage: desktop.sh TRIBOLO XPROBE WM, WM one of mutter, kwin_x11, xfwm4, openbox.
set -euo pipefail
TRIBOLO=$1
XPROBE=$2
WM=$3
source "$(dirname "$0")/lib.sh"
run_in_private_session "$@"
# A window manager and a terminal start slowly on two busy cores.
E2E_WAIT_STEPS=1200
fail_after 240

start_desktop_xvfb
start_window_manager "$WM"

# The terminal, out of the game's way, gets the keyboard by a click as a user gives it.
terminal=$(start_terminal Terminal 80x10+600+760)
click_at 900 830
wait_active "$terminal" "the terminal, clicked"
xdotool type --delay 15 "$TRIBOLO >$E2E_TMP/app.log 2>&1; echo \$? >$E2E_TMP/status"
xdotool key Return

main=$(wait_window Tribolo)
# The terminal started the game; the waits for the board watch its process by this id.
APP_PID=$(xprop -id "$main" _NET_WM_PID | grep -oE '[0-9]+$') ||
    fail "the main window names no process"
wait_focus "$main" "the main window at start"
xdotool key 1
wait_board "$main" X........

# A terminal that covers the main window takes the keyboard by a click beside the game.
cover=$(start_terminal Cover 80x30+20+60)
click_at 540 300
wait_active "$cover" "the covering terminal, clicked"
xdotool key alt+Tab
wait_focus "$main" "the main window after Alt+Tab"
wait_above "$main" "$cover" "the main window after Alt+Tab"
xdotool key 4
wait_board "$main" X..O.....

for game in 1 2 3; do
    if [ "$game" -gt 1 ]; then
        xdotool key alt+n
        wait_board "$main" .........
        xdotool key 1
        wait_board "$main" X........
        xdotool key 4
        wait_board "$main" X..O.....
    fi
    xdotool key 2
    wait_board "$main" XX.O.....
    xdotool key 5
    wait_board "$main" XX.OO....
    win_by_keys "$main" "$game" "$cover" "$terminal"
done

xdotool key alt+r
rules=$(wait_window 'Tribolo Regle')
wait_focus "$rules" "the rules window opened"
wait_above "$rules" "$main" "the rules window opened"
# A click on the main window's margin gives it the keyboard.
click_in "$main" 8 294
wait_focus "$main" "the main window, clicked"
xdotool key alt+r
wait_focus "$rules" "the rules window brought to the front"
wait_above "$rules" "$main" "$cover" "the rules window brought to the front"
xdotool key Return
wait_window_gone 'Tribolo Regle'

click_in "$main" 8 294
wait_focus "$main" "the main window, clicked at the end"
xdotool key Escape
wait_window_gone Tribolo
wait_file "$E2E_TMP/status"
[ "$(cat "$E2E_TMP/status")" = 0 ] || fail "the program exited with $(cat "$E2E_TMP/status"): $(cat "$E2E_TMP/app.log")"
[ ! -s "$E2E_TMP/app.log" ] || fail "the program printed: $(cat "$E2E_TMP/app.log")"
echo "desktop $WM: passed"
