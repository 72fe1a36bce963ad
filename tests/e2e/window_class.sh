#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every window of the program carries, as Debian's xprop reads it, the window class that
# the menu entry names in StartupWMClass, so that desktops on X11 tie the windows to the
# entry: the main window, the result dialog and the rules window.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
TRIBOLO=$1
DESKTOP_FILE=$2

wanted=$(sed -n '/^\[Desktop Entry\]/,/^\[/s/^StartupWMClass=//p' "$DESKTOP_FILE")
[ -n "$wanted" ] || fail "$DESKTOP_FILE names no StartupWMClass"

# The class is the second of the two strings of WM_CLASS, after the instance name.
expect_class() {
    local property class
    property=$(xprop -id "$1" WM_CLASS)
    class=$(sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p' <<<"$property")
    [ "$class" = "$wanted" ] || fail "$2: $property, the menu entry's StartupWMClass is \"$wanted\""
}

start_game "$TRIBOLO"
expect_class "$MAIN" "main window"

focus_window "$MAIN"
xdotool key alt+r
rules=$(wait_window 'Tribolo Regle')
expect_class "$rules" "rules window"
focus_window "$rules"
xdotool key Return
wait_window_gone 'Tribolo Regle'

# X takes the top row.
focus_window "$MAIN"
xdotool key 1 4 2 5 3
dialog=$(wait_window 'Fertig!')
expect_class "$dialog" "result dialog"
close_result_dialog "$dialog"

quit_with_escape "$MAIN"
echo "window class: passed, \"$wanted\""
