#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game activates its own windows: under openbox set up not to focus new windows, the
# result dialog and the rules window get the keyboard only because the program asks for
# it. The main window, which the program does not activate, gets it by a click as the
# user gives it; nothing here gives a window of the game the focus.
#   a terminal opened meanwhile leaves the keyboard in the main window;
#   "Fertig!" takes the keys when a game ends, and Enter closes it;
#   "Regle" shows the rules window with the keyboard, and brings it back with the keyboard
#   when the main window had it.
# Usage: activation.sh TRIBOLO XPROBE
set -euo pipefail
TRIBOLO=$1
XPROBE=$2
source "$(dirname "$0")/lib.sh"
run_in_private_session "$@"
E2E_WAIT_STEPS=1200

# Debian's settings of openbox, but no window gets the keyboard when it appears: not by
# focusNew, and, by the rule for every window, not as the dialog of the focused one either.
mkdir -p "$XDG_CONFIG_HOME/openbox"
sed -e 's|<focusNew>yes</focusNew>|<focusNew>no</focusNew>|' \
    -e 's|^<applications>$|<applications><application class="*"><focus>no</focus></application>|' \
    /etc/xdg/openbox/rc.xml >"$XDG_CONFIG_HOME/openbox/rc.xml"
grep -q '<focusNew>no</focusNew>' "$XDG_CONFIG_HOME/openbox/rc.xml" &&
    grep -q '<focus>no</focus></application>' "$XDG_CONFIG_HOME/openbox/rc.xml" ||
    fail "openbox's settings have changed: no focusNew or no applications to turn off"

start_desktop_xvfb
start_window_manager openbox

start_app "$TRIBOLO"
main=$(wait_window Tribolo)
click_in "$main" 8 294 # its margin
wait_focus "$main" "the main window, clicked"

# openbox does not give a new window the keyboard: the digit lands in the game.
start_terminal Terminal 80x10+600+760 >/dev/null
xdotool key 1
wait_board "$main" X........

for game in 1 2; do
    if [ "$game" -gt 1 ]; then
        xdotool key alt+n
        wait_board "$main" .........
        xdotool key 1
    fi
    for key in 4 2 5; do
        xdotool key "$key"
    done
    wait_board "$main" XX.OO....
    win_by_keys "$main" "$game"
done

xdotool key alt+r
rules=$(wait_window 'Tribolo Regle')
wait_focus "$rules" "the rules window opened"
click_in "$main" 8 294
wait_focus "$main" "the main window, clicked beside the rules window"
xdotool key alt+r
wait_focus "$rules" "the rules window brought back"
xdotool key Return
wait_window_gone 'Tribolo Regle'

click_in "$main" 8 294
wait_focus "$main" "the main window, clicked at the end"
xdotool key Escape
wait_app_exit
[ ! -s "$E2E_TMP/app.log" ] || fail "the program printed: $(cat "$E2E_TMP/app.log")"
echo "activation: passed"
