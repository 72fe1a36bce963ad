#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The windows' frames as a window manager meets them on the X server: the main window a
# normal window in the task bar, the result dialog and the rules window utility windows
# out of it, Motif hints that offer moving and closing only (no resizing, minimising or
# maximising), minimum size = maximum size, and the program picture as icon. Each window is read when it asks to be mapped and
# again later: the main window after each of two result dialogs, the rules window on two
# openings and after "Regle" has brought it back from being minimised, and from behind the
# main window.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
TRIBOLO=$1
XPROBE=$2
PICTURE=$3

# The main window is a normal window of its own; the others are utility windows that belong
# to the program as a whole (transient for its hidden client leader).
fixed_frame() {
    echo "type=$1 transient=$2 taskbar=$3 functions=move,close decorations=border,title,menu size=$4..$4 icon=program"
}
main_frame=$(fixed_frame normal none shown 436x402)
dialog_frame=$(fixed_frame utility hidden skip 435x111)
rules_frame=$(fixed_frame utility hidden skip 436x402)

expect_frame() {
    local frame
    frame=$("$XPROBE" frame "$1" "$PICTURE")
    [ "$frame" = "$2" ] || fail "$3: $frame"
    expect_xprop "$1" "$2" "$3"
}

# Debian's xprop, a reader of its own, sees the same task bar state, Motif hints and size
# limits as the probe.
expect_xprop() {
    local properties size skip expected
    properties=$(xprop -id "$1" _NET_WM_STATE _MOTIF_WM_HINTS WM_NORMAL_HINTS)
    size=${2#*size=}
    size=${size%%..*}
    size=${size/x/ by }
    skip=no
    grep -qE '^_NET_WM_STATE\(ATOM\) = (.*, )?_NET_WM_STATE_SKIP_TASKBAR(,|$)' <<<"$properties" &&
        skip=yes
    [[ "$2" == *" taskbar=skip "* ]] && expected=yes || expected=no
    [ "$skip" = "$expected" ] &&
        grep -qx '_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x24, 0x1a, 0x0, 0x0' <<<"$properties" &&
        grep -qE "^\s+program specified minimum size: $size\$" <<<"$properties" &&
        grep -qE "^\s+program specified maximum size: $size\$" <<<"$properties" ||
        fail "$3, as xprop reads it: $properties"
}

# The first of the two windows in the stacking order, top first, is the first argument.
# A raise of a managed window is a request to the window manager, which restacks the
# windows when it comes to it.
expect_above() {
    local order
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        order=$(xwininfo -root -children | grep -oE '^ +0x[0-9a-f]+' | tr -d ' ' |
            grep -xE "$(printf '0x%x|0x%x' "$1" "$2")" | tr '\n' ' ')
        [ "$order" = "$(printf '0x%x 0x%x ' "$1" "$2")" ] && return 0
        sleep 0.05
    done
    fail "$3: stacking $order"
}

wait_focus() {
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        [ "$(xdotool getwindowfocus)" = "$1" ] && return 0
        sleep 0.05
    done
    fail "$2: the focus is on $(xdotool getwindowfocus), not on $1"
}

start_xvfb
"$XPROBE" wm "$PICTURE" >"$E2E_TMP/wm.log" 2>"$E2E_TMP/wm.err" &
for _ in $(seq "$E2E_WAIT_STEPS"); do
    grep -q '^ready$' "$E2E_TMP/wm.log" && break
    sleep 0.05
done
grep -q '^ready$' "$E2E_TMP/wm.log" || fail "the window manager did not start: $(cat "$E2E_TMP/wm.err")"

start_app "$TRIBOLO"
main=$(wait_window Tribolo)
expect_frame "$main" "$main_frame" "main window"

for game in 1 2; do
    # "Nöis Schpiil"
    xdotool mousemove --sync --window "$main" 380 160 click 1
    for cell in 0 3 1 4 2; do
        click_cell "$main" "$cell"
    done
    dialog=$(wait_window 'Fertig!')
    expect_frame "$dialog" "$dialog_frame" "result dialog $game"
    close_result_dialog "$dialog"
    expect_frame "$main" "$main_frame" "main window after result dialog $game"
done

for opening in 1 2; do
    focus_window "$main"
    xdotool key alt+r
    rules=$(wait_window 'Tribolo Regle')
    expect_frame "$rules" "$rules_frame" "rules window, opening $opening"
    expect_above "$rules" "$main" "rules window, opening $opening"
    if [ "$opening" = 2 ]; then
        # Behind the main window, "Regle" brings it to the front.
        xdotool windowraise "$main"
        expect_above "$main" "$rules" "main window raised"
        focus_window "$main"
        xdotool key alt+r
        wait_focus "$rules" "rules window brought to the front"
        expect_above "$rules" "$main" "rules window brought to the front"

        # Minimised and behind the main window, "Regle" restores it.
        xdotool windowminimize "$rules"
        wait_window_gone 'Tribolo Regle'
        xdotool windowraise "$main"
        focus_window "$main"
        xdotool key alt+r
        restored=$(wait_window 'Tribolo Regle')
        [ "$restored" = "$rules" ] || fail "another rules window appeared"
        wait_focus "$rules" "rules window restored"
        expect_above "$rules" "$main" "rules window restored"
        expect_frame "$rules" "$rules_frame" "rules window restored"
    fi
    focus_window "$rules"
    xdotool key Return
    wait_window_gone 'Tribolo Regle'
done
expect_frame "$main" "$main_frame" "main window at the end"

# What the window manager read at each map request: the main window once, each result
# dialog, each opening of the rules window and its restoring.
maps=$(grep -c '^map ' "$E2E_TMP/wm.log")
[ "$maps" = 6 ] || fail "$maps map requests: $(cat "$E2E_TMP/wm.log")"
for window in "Tribolo:$main_frame:1" "Fertig!:$dialog_frame:2" "Tribolo Regle:$rules_frame:3"; do
    IFS=: read -r title frame count <<<"$window"
    seen=$(grep -cxF "map \"$title\" $frame" "$E2E_TMP/wm.log" || true)
    [ "$seen" = "$count" ] || fail "\"$title\" mapped with another frame: $(cat "$E2E_TMP/wm.log")"
done

quit_with_escape "$main"
echo "window frames: passed"
