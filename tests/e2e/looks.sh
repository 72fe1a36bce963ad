#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The look of every window as the X server shows it, pixel for pixel against the images in
# tests/e2e/looks/: the main window at start with the focus on "Regle", with the focus on
# "Nöis Schpiil" and on the program picture, in a running game with both marks and after
# X has won; the result dialog of that win; the rules window. The game is played with the
# digit keys, never by the computer player, whose ties are broken at random.
#
# What the program draws depends on nothing of the machine but the Debian packages: a
# fixed Xvfb screen (1280 x 1024, 24 bits, 96 dpi), no window manager, the pointer in the
# screen's corner, away from every window, and the program started with an empty
# environment: xcb, 96 dpi, no desktop, an empty home and XDG folders, so that no user
# setting of Qt or fontconfig reaches it.
#
# A window that does not come to look like its image within 30 s fails: the test names it
# and says where it differs, and writes what the server showed, and a copy with the
# differing pixels in red, to the folder given as the fourth argument.
#
# To draw the images anew after a change of the look, run the test with
# TRIBOLO_UPDATE_LOOKS=1 (ctest -R e2e.looks); it writes them into tests/e2e/looks/.
# Look at every one of them before committing it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
TRIBOLO=$1
XPROBE=$2
REFERENCES=$3
OUT=$4

# Fails unless window $1 shows the image $2; $3 says which window it is.
expect_look() {
    if [ -n "${TRIBOLO_UPDATE_LOOKS:-}" ]; then
        "$XPROBE" snap "$1" "$REFERENCES/$2.png" || fail "$3: no picture"
        echo "wrote $REFERENCES/$2.png: $3"
        return
    fi
    local differences
    differences=$("$XPROBE" look "$1" "$REFERENCES/$2.png" "$OUT/$2.png") ||
        fail "$3 does not look like $REFERENCES/$2.png: $differences"
}

mkdir -p "$OUT" "$E2E_TMP/home" "$E2E_TMP/runtime"
chmod 700 "$E2E_TMP/runtime"
rm -f "$OUT"/*.png

start_xvfb -dpi 96
xdotool mousemove --sync 1279 1023

# The sanitizers' settings of the sanitizer build pass; nothing else does.
passed=()
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    [ -n "${!name:-}" ] && passed+=("$name=${!name}")
done
home=$E2E_TMP/home
start_app env -i PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$DISPLAY" HOME="$home" \
    XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$E2E_TMP/runtime" \
    QT_QPA_PLATFORM=xcb QT_FONT_DPI=96 "${passed[@]}" "$TRIBOLO"

main=$(wait_window Tribolo)
focus_window "$main"
expect_look "$main" main-start "the main window at start"
xdotool key Tab
expect_look "$main" main-focus-new-game "the main window with the focus on \"Nöis Schpiil\""
xdotool key Tab Tab Tab
expect_look "$main" main-focus-picture "the main window with the focus on the program picture"
xdotool key Tab # back on "Regle"

# X in the centre, O top left, X top right.
xdotool key 5 1 3
wait_board "$main" O.X.X....
expect_look "$main" main-game "the main window in a running game, O to move"

# O bottom right, X bottom left: X holds the diagonal.
xdotool key 9 7
dialog=$(wait_window 'Fertig!')
focus_window "$dialog"
expect_look "$dialog" dialog-won "the result dialog after X's win"
close_result_dialog "$dialog"
focus_window "$main"
expect_look "$main" main-won "the main window after X's win"

xdotool key alt+r
rules=$(wait_window 'Tribolo Regle')
focus_window "$rules"
expect_look "$rules" rules "the rules window"
xdotool key Return
wait_window_gone 'Tribolo Regle'

quit_with_escape "$main"
echo "looks: passed"
