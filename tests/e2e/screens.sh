#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where the windows open, as the X server holds them, with no window manager to move them:
# on a screen of 1280 x 1024 at their given positions; on 800 x 600 and 640 x 480 moved in
# by just enough to be whole; on two monitors with the primary one on the right, at their
# given positions from the primary monitor's top-left corner; on 800 x 600 with a panel
# along the top and one along the left, inside the free area that is left.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
TRIBOLO=$1
XPROBE=$2
LAYOUT=$3

# The client areas in pixels as the windows give them: left, top, width, height.
main_given=(40 106 436 402)
dialog_given=(217 326 435 111)
rules_given=(485 105 436 402)

case "$LAYOUT" in
1280x1024 | 800x600 | 640x480)
    start_xvfb -screen 0 "${LAYOUT}x24"
    area=(0 0 "${LAYOUT%x*}" "${LAYOUT#*x}")
    ;;
two-monitors)
    # A monitor on the left and, primary, a smaller one on the right, lower down.
    start_xvfb -screen 0 2304x1024x24
    xrandr --setmonitor left 1280/338x1024/270+0+0 screen >/dev/null
    xrandr --setmonitor '*right' 1024/270x768/203+1280+128 none >/dev/null
    xrandr --listmonitors | grep -qE '^ *[0-9]+: \*right 1024/270x768/203\+1280\+128' ||
        fail "the monitors: $(xrandr --listmonitors)"
    area=(1280 128 1024 768)
    ;;
panel)
    # The free area beside the panels, as a desktop's window manager publishes it.
    start_xvfb -screen 0 800x600x24
    xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA 48,32,752,568
    area=(48 32 752 568)
    ;;
*) fail "no layout \"$LAYOUT\"" ;;
esac

expect_placed() { # window id, name, given geometry
    local frame x y w h
    frame=$(client_of "$1")
    read -r x y w h <<<"$frame"
    ((x >= area[0] && y >= area[1] && x + w <= area[0] + area[2] && y + h <= area[1] + area[3])) ||
        fail "$LAYOUT: the $2 at $frame is not wholly in the area ${area[*]}"
    [ "$frame" = "$(expected_at "${@:3}")" ] ||
        fail "$LAYOUT: the $2 at $frame, not at $(expected_at "${@:3}")"
}

start_app "$TRIBOLO"
main=$(wait_window Tribolo)
expect_placed "$main" "main window" "${main_given[@]}"

dialog=$(win_game_by_keys "$main")
expect_placed "$dialog" "result dialog" "${dialog_given[@]}"
close_result_dialog "$dialog"

focus_window "$main"
xdotool key alt+r
rules=$(wait_window 'Tribolo Regle')
expect_placed "$rules" "rules window" "${rules_given[@]}"
focus_window "$rules"
xdotool key Return
wait_window_gone 'Tribolo Regle'

quit_with_escape "$main"
echo "screens $LAYOUT: passed"
