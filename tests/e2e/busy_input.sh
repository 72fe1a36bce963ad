#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The busy mode of the automatic move, at the X server. It draws nothing: the move reaches
# the screen as one picture, as a click does (Qt hands over the whole window each time),
# where a greyed window would come first, and be drawn over again. And input that waits in the window system's queue
# while the computer chooses has no effect, neither then nor afterwards: the program is
# stopped while Alt+A and then clicks and keys go to the X server, so that all of it waits
# in the program's queue, Alt+A first, when it goes on; the computer's move is the only
# change, no bell rings, the program still runs and takes the next click.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
TRIBOLO=$1
XPROBE=$2

# With a third argument, the library of xpieces.cpp, the program reads its X connection in
# pieces with a pause between them, as on a busy machine: the input below comes in two.
LD_PRELOAD=${3:-} start_game "$TRIBOLO" keyboard bells

click_cell "$MAIN" 0
wait_board "$MAIN" X........
# Pictures that take in the title or "Tschau", in pixels of the window.
"$XPROBE" repaints "$MAIN" 48 8 273 25 328 352 105 33 >"$E2E_TMP/repaints" 2>&1 &
REPAINT_PID=$!
for _ in $(seq "$E2E_WAIT_STEPS"); do
    grep -qx ready "$E2E_TMP/repaints" && break
    sleep 0.05
done
grep -qx ready "$E2E_TMP/repaints" || fail "the repaint watch did not start: $(cat "$E2E_TMP/repaints")"
xdotool key alt+a # O's reply to a corner: the centre
wait_board "$MAIN" X...O....
kill -USR1 "$REPAINT_PID"
for _ in $(seq "$E2E_WAIT_STEPS"); do
    grep -q '^count ' "$E2E_TMP/repaints" && break
    sleep 0.05
done
kill "$REPAINT_PID"
drawn=$(sed -n 's/^count //p' "$E2E_TMP/repaints")
[ -n "$drawn" ] && [ "$drawn" -le 1 ] ||
    fail "the automatic move reached the screen as more than one picture:"$'\n'"$(cat "$E2E_TMP/repaints")"

# The third mark is the first that the full search chooses.

# xdotool ends each command with a round trip, so the server has queued all of it for the
# program before it goes on.
kill -STOP "$APP_PID"
xdotool key alt+a
click_cell "$MAIN" 8
click_cell "$MAIN" 2
# "Nöis Schpiil", "Regle" and "Tschau", clicked and by their keys, and the keys of the board.
for button in "4920 2160" "4920 4440" "4920 5280"; do
    read -r left top <<<"$button"
    xdotool mousemove --sync --window "$MAIN" $((left / 15 + 20)) $((top / 15 + 16)) click 1
done
xdotool key alt+n alt+r 9 Return Escape alt+t
kill -CONT "$APP_PID"

# The computer's X is the one mark more; nothing else came of the input.
seen=
for _ in $(seq "$E2E_WAIT_STEPS"); do
    seen=$(board "$MAIN" 2>/dev/null || true)
    [ "$(tr -cd XO <<<"$seen" | wc -c)" -ge 3 ] && break
    app_running || fail "the program ended: $(cat "$E2E_TMP/app.log")"
    sleep 0.05
done
[[ $seen =~ ^X[.X]{3}O[.X]{4}$ ]] && [ "$(tr -cd X <<<"$seen")" = XX ] ||
    fail "the board shows \"$seen\", not the computer's X beside X...O...."
app_running || fail "the program ended"
xdotool search --onlyvisible --name '^Tribolo Regle$' >/dev/null 2>&1 &&
    fail "the rules window opened from input during the choice"

# The program goes on as before: it takes a window manager's messages, O's click is played,
# and no bell has rung.
"$XPROBE" ping "$MAIN"
free=1
[ "${seen:1:1}" = . ] || free=3
click_cell "$MAIN" "$free"
expected=${seen:0:free}O${seen:free+1}
wait_board "$MAIN" "$expected"
expect_bells 0 "after input during the choice"

quit_with_escape "$MAIN"
echo "busy input: passed"
