#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The screens changing under open windows, the main window and the rules window both open,
# with no window manager or under openbox:
#   monitor-removed: of two monitors, the primary one on the right, under the main window,
#   is removed (xrandr --delmonitor) while the rules window has been moved onto the left one;
#   screen-shrunk: the one screen goes from 1280 x 1024 to 800 x 600 (a new mode, the frame
#   buffer made smaller), which cuts off the rules window but leaves the main window whole.
# A window that no longer lies wholly on a screen, its frame included, is placed again as at
# its opening in the primary screen's area; a window still whole stays where it is.
# Usage: screen_change.sh TRIBOLO XPROBE CHANGE WM, WM "none" or "openbox".
set -euo pipefail
TRIBOLO=$1
XPROBE=$2
CHANGE=$3
WM=$4
source "$(dirname "$0")/lib.sh"
[ "$WM" = none ] || run_in_private_session "$@"
fail_after 240

# The client areas in pixels as the windows give them: left, top, width, height.
main_given=(40 106 436 402)
rules_given=(485 105 436 402)

case "$CHANGE" in
monitor-removed)
    start_xvfb -screen 0 2304x1024x24
    xrandr --setmonitor left 1280/338x1024/270+0+0 screen >/dev/null
    xrandr --setmonitor '*right' 1024/270x768/203+1280+128 none >/dev/null
    ;;
screen-shrunk) start_xvfb -screen 0 1280x1024x24 ;;
*) fail "no change \"$CHANGE\"" ;;
esac
[ "$WM" = none ] || {
    dbus-update-activation-environment DISPLAY
    start_window_manager "$WM"
}

# The window manager's frame around window $1: left, right, top, bottom; none without one.
extents_of() {
    local extents
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -oE '[0-9]+, [0-9]+, [0-9]+, [0-9]+$' || true)
    if [ -n "$extents" ]; then tr -d ',' <<<"$extents"; else echo 0 0 0 0; fi
}
# The window with the window manager's frame around it.
frame_of() {
    local x y w h left right top bottom
    read -r x y w h <<<"$(client_of "$1")"
    read -r left right top bottom <<<"$(extents_of "$1")"
    echo $((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))
}

# Where window $1's client area, given at $2..$5, is placed again in the area ${area[*]}:
# as at the opening, with the window manager's frame around it. Told by the frame's
# extents alone, which stay while the window moves.
placed_at() {
    local left right top bottom x y
    read -r left right top bottom <<<"$(extents_of "$1")"
    read -r x y _ _ <<<"$(expected_at $(($2 - left)) $(($3 - top)) $(($4 + left + right)) \
        $(($5 + top + bottom)))"
    echo $((x + left)) $((y + top)) "$4" "$5"
}

# Waits until window $1, the $2, shows its client area at $3, the frame wholly on the screen
# ${screen[*]}.
expect_at() {
    local seen=
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        seen=$(client_of "$1")
        [ "$seen" = "$3" ] && break
        sleep 0.05
    done
    [ "$seen" = "$3" ] || fail "$CHANGE under $WM: the $2 at $seen, not at $3"
    local x y w h
    read -r x y w h <<<"$(frame_of "$1")"
    ((x >= screen[0] && y >= screen[1] && x + w <= screen[0] + screen[2] &&
        y + h <= screen[1] + screen[3])) ||
        fail "$CHANGE under $WM: the $2's frame at $x $y $w $h is not wholly on the screen ${screen[*]}"
}

start_app "$TRIBOLO"
main=$(wait_window Tribolo)
focus_window "$main"
xdotool key alt+r
rules=$(wait_window 'Tribolo Regle')

case "$CHANGE" in
monitor-removed)
    area=(1280 128 1024 768)
    screen=("${area[@]}")
    expect_at "$main" "main window" "$(expected_at "${main_given[@]}")"
    # The rules window moved onto the left monitor, where it stays.
    xdotool windowmove --sync "$rules" 200 400
    kept=$(client_of "$rules")
    xrandr --delmonitor right
    xrandr --listmonitors | grep -qE '^ *0: \+?\*?left 1280/338x1024/270\+0\+0' ||
        fail "the monitors: $(xrandr --listmonitors)"
    screen=(0 0 1280 1024)
    area=("${screen[@]}")
    expect_at "$main" "main window after its monitor went" "$(placed_at "$main" "${main_given[@]}")"
    expect_at "$rules" "rules window, whole on the left monitor" "$kept"
    ;;
screen-shrunk)
    area=(0 0 1280 1024)
    screen=("${area[@]}")
    kept=$(expected_at "${main_given[@]}")
    expect_at "$main" "main window" "$kept"
    expect_at "$rules" "rules window" "$(expected_at "${rules_given[@]}")"
    xrandr --newmode small 0 800 0 0 0 600 0 0 0
    xrandr --addmode screen small
    xrandr --output screen --mode small --fb 800x600
    xrandr --listmonitors | grep -qE ' 800/[0-9]+x600/[0-9]+\+0\+0 ' ||
        fail "the monitors: $(xrandr --listmonitors)"
    screen=(0 0 800 600)
    area=("${screen[@]}")
    expect_at "$rules" "rules window on the smaller screen" "$(placed_at "$rules" "${rules_given[@]}")"
    expect_at "$main" "main window, whole on the smaller screen" "$kept"
    ;;
esac

# Both windows take the keyboard and close as before.
focus_window "$rules"
xdotool key Return
wait_window_gone 'Tribolo Regle'
quit_with_escape "$main"
echo "screen change $CHANGE under $WM: passed"
