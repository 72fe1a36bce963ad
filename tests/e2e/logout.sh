#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A logout with the game in one state: a session manager of the test's own (xsession.cpp)
# asks the program to save for a shutdown and then sends Die, as a desktop's logout does.
# The program answers the save at once, with success and without asking to interact, so
# the logout goes on; at Die it unloads its windows, whatever is open, and ends with status
# 0. The result dialog and the rules window are gone with it, and nothing beeps.
# States: under-way (a game under way), finished ("Fertig!" open, shown from within the
# click's handler), rules (the rules window open), both (the rules window and "Fertig!"),
# busy (Die comes in the automatic move's busy mode, with the winning move chosen). And
# saved: the save for a shutdown alone changes nothing, the game goes on and ends by Escape.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
TRIBOLO=$1
XPROBE=$2
XSESSION=$3
STATE=$4

# The manager's log, one line for each message: waits until it holds a line that matches
# the extended regular expression $1 as a whole.
wait_manager() {
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        grep -qxE -- "$1" "$E2E_TMP/manager.log" && return 0
        sleep 0.05
    done
    fail "the session manager did not log \"$1\" ($STATE): $(cat "$E2E_TMP/manager.log")"
}

tell_manager() { echo "$1" >&4; }

# Waits for gdb's file $1, naming what it stands for, $2.
wait_mark() {
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        [ -s "$E2E_TMP/$1" ] && return 0
        sleep 0.05
    done
    fail "no sign of $2 ($STATE): $(cat "$E2E_TMP/gdb.log")"
}

mkfifo "$E2E_TMP/manager.in"
"$XSESSION" <"$E2E_TMP/manager.in" >"$E2E_TMP/manager.log" 2>&1 &
DESKTOP_PIDS+=($!)
exec 4>"$E2E_TMP/manager.in"
for _ in $(seq "$E2E_WAIT_STEPS"); do
    grep -q '^listening ' "$E2E_TMP/manager.log" && break
    sleep 0.05
done
SESSION_MANAGER=$(sed -n 's/^listening //p' "$E2E_TMP/manager.log")
[ -n "$SESSION_MANAGER" ] || fail "the session manager did not start: $(cat "$E2E_TMP/manager.log")"
# No authority file of the user's: the manager takes local connections without one.
export SESSION_MANAGER ICEAUTHORITY=$E2E_TMP/iceauthority

start_game "$TRIBOLO" keyboard bells
wait_manager ready

play() {
    local cell
    for cell in "$@"; do
        click_cell "$MAIN" "$cell"
    done
}

case "$STATE" in
under-way)
    play 4
    wait_board "$MAIN" ....X....
    ;;
finished | both)
    if [ "$STATE" = both ]; then
        xdotool key alt+r
        wait_window 'Tribolo Regle' >/dev/null
    fi
    play 0 3 1 4 2
    wait_window 'Fertig!' >/dev/null
    wait_bells 3
    ;;
rules)
    xdotool key alt+r
    wait_window 'Tribolo Regle' >/dev/null
    ;;
busy)
    play 0 3 1 4
    wait_board "$MAIN" XX.OO....
    ;;
saved)
    play 4
    wait_board "$MAIN" ....X....
    ;;
*) fail "no state \"$STATE\"" ;;
esac
rung=$(bells_rung)

if [ "$STATE" = busy ]; then
    # The save first, while the game waits for input; then the program is held by gdb where
    # it shows the hourglass, Alt+A having come, and Die is sent: the program takes it when
    # it handles the pending events at the end of the choice, still in the busy mode.
    tell_manager save
    wait_manager 'save-yourself-done 1'
    # Off the board, the pointer is the default one: the hourglass is the next pointer set.
    xdotool mousemove --sync 0 0
    DEBUGINFOD_URLS='' gdb -batch -nx -p "$APP_PID" \
        -ex 'break QGuiApplication::setOverrideCursor' \
        -ex 'break QGuiApplication::changeOverrideCursor' \
        -ex "shell echo >'$E2E_TMP/armed'" \
        -ex continue \
        -ex "shell echo >'$E2E_TMP/held'" \
        -ex "shell for i in \$(seq $E2E_WAIT_STEPS); do [ -e '$E2E_TMP/go' ] && break; sleep 0.05; done" \
        -ex detach >"$E2E_TMP/gdb.log" 2>&1 &
    DESKTOP_PIDS+=($!)
    wait_mark armed "gdb holding the program"
    xdotool key alt+a
    wait_mark held "the program at the hourglass"
    grep -q 'OverrideCursor' "$E2E_TMP/gdb.log" ||
        fail "gdb did not hold the program at the hourglass: $(cat "$E2E_TMP/gdb.log")"
    tell_manager die
    wait_manager die-sent
    touch "$E2E_TMP/go"
elif [ "$STATE" = saved ]; then
    tell_manager save
    wait_manager 'save-yourself-done 1'
    play 0
    wait_board "$MAIN" O...X....
    focus_window "$MAIN"
    xdotool key Escape
else
    tell_manager logout
    wait_manager 'die-sent|shutdown-cancelled'
    ! grep -qx shutdown-cancelled "$E2E_TMP/manager.log" ||
        fail "the program cancelled the logout ($STATE): $(cat "$E2E_TMP/manager.log")"
fi

# The program ends: its connection to the manager closes, and the process exits with 0.
ending="the session manager's Die"
[ "$STATE" != saved ] || ending=Escape
for _ in $(seq "$E2E_WAIT_STEPS"); do
    app_running || break
    sleep 0.05
done
if app_running; then
    windows=$(xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null | tr '\n' ',' || true)
    fail "the program runs on after $ending ($STATE), windows shown: ${windows%,}"
fi
wait "$APP_PID" && status=0 || status=$?
APP_PID=
[ "$status" -eq 0 ] ||
    fail "the program exited with status $status after $ending ($STATE): $(cat "$E2E_TMP/app.log")"
wait_manager closed

# Nobody held up or cancelled the logout, and the save for the shutdown succeeded.
[ "$STATE" = saved ] || grep -qx die-sent "$E2E_TMP/manager.log" ||
    fail "no Die was sent ($STATE): $(cat "$E2E_TMP/manager.log")"
for line in interact-request 'interact-done cancel=1' 'save-yourself-done 0' shutdown-cancelled \
    phase2-request; do
    ! grep -qx -- "$line" "$E2E_TMP/manager.log" ||
        fail "the session manager got \"$line\" ($STATE): $(cat "$E2E_TMP/manager.log")"
done
grep -qx 'save-yourself-done 1' "$E2E_TMP/manager.log" ||
    fail "the save for the shutdown did not succeed ($STATE): $(cat "$E2E_TMP/manager.log")"
# Its end brought no result dialog: the bell watch, of the X server's, counts on.
expect_bells "$rung" "at the end of the session ($STATE)"
echo "logout ($STATE): passed"
