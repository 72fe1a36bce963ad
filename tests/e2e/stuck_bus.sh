#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A bus that takes connections but never answers, as a stopped or wedged daemon does: the
# session bus, the accessibility bus with accessibility switched on, the same with its
# address given in AT_SPI_BUS_ADDRESS, as some sessions give it, or with accessibility
# switched on for Qt alone by QT_LINUX_ACCESSIBILITY_ALWAYS_ON, or the launcher of the
# accessibility bus, stopped with SIGSTOP before the game starts. The main window appears
# while the bus stays stopped, the game plays a whole game by keys, and one line on stderr
# says that it plays without a screen reader; the game never connects to a stopped
# accessibility bus again once it has given up on it. After SIGCONT the bus answers again,
# and the game plays on and ends with status 0, with nothing more on stderr.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
TRIBOLO=$1
XPROBE=$2
STOPPED=$3 # session, accessibility, given, always-on or launcher

case "$STOPPED" in
session) expected="tribolo: the session bus does not answer; the game plays without a screen reader" ;;
accessibility | given | always-on | launcher) expected="tribolo: the accessibility bus does not answer; the game plays without a screen reader" ;;
*) fail "no bus \"$STOPPED\"" ;;
esac

BUS_PID=
STOPPED_PID=
stuck_bus_cleanup() {
    [ -n "$STOPPED_PID" ] && kill -CONT "$STOPPED_PID" 2>/dev/null || true
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
    APP_PID=
    # The accessibility bus's launcher ends with the session bus, and the accessibility bus
    # and its registry with the launcher.
    [ -n "$BUS_PID" ] && kill "$BUS_PID" 2>/dev/null || true
    e2e_cleanup
}
trap stuck_bus_cleanup EXIT
trap 'exit 1' TERM INT HUP

start_xvfb

# A session bus of the test's own, in folders of its own, with none of the user's settings.
mkdir -m 700 "$E2E_TMP/home" "$E2E_TMP/runtime"
export HOME=$E2E_TMP/home XDG_RUNTIME_DIR=$E2E_TMP/runtime XDG_CONFIG_HOME=$E2E_TMP/home/.config
unset AT_SPI_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_QPA_PLATFORM WAYLAND_DISPLAY \
    XDG_SESSION_TYPE
# stderr is judged whole. In the sanitizer build the leaks of the libraries that
# LeakSanitizer was told to leave out (Qt 6.8's services give up on the session bus and
# leave their call's watcher) are no finding, and their count is not reported either.
if [ -n "${LSAN_OPTIONS:-}" ]; then
    export LSAN_OPTIONS=$LSAN_OPTIONS:print_suppressions=0
fi
# A child of the test, so that a test ended by its time-out takes the bus with it.
dbus-daemon --session --nofork --print-address=4 4>"$E2E_TMP/bus.address" 2>"$E2E_TMP/bus.log" &
BUS_PID=$!
wait_file "$E2E_TMP/bus.address"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/bus.address")
export DBUS_SESSION_BUS_ADDRESS

if [ "$STOPPED" = session ]; then
    STOPPED_PID=$BUS_PID
else
    # Started by its launcher on the first question, switched on as a screen reader does.
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >"$E2E_TMP/a11y.address"
    if [ "$STOPPED" != always-on ]; then
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
            org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
            variant:boolean:true >/dev/null
    fi
    STOPPED_PID=$(pgrep -f "^[^ ]*dbus-daemon .*--address=unix:path=$XDG_RUNTIME_DIR/at-spi/") ||
        fail "no accessibility bus: $(cat "$E2E_TMP/a11y.address")"
    # The launcher answers on the session bus for the accessibility bus, its child.
    A11Y_ADDRESS=$(sed -n 's/^ *string "\(.*\)"$/\1/p' "$E2E_TMP/a11y.address")
    case "$STOPPED" in
    launcher) STOPPED_PID=$(ps -o ppid= -p "$STOPPED_PID" | tr -d ' ') ;;
    given) export AT_SPI_BUS_ADDRESS=$A11Y_ADDRESS ;;
    always-on) export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 ;;
    esac
fi
kill -STOP "$STOPPED_PID"

# The connections that the stopped accessibility bus has not taken: its listening socket's
# queue, which nothing else joins while it is stopped. The game's check makes one.
A11Y_SOCKET=
case "$STOPPED" in
accessibility | given | always-on) A11Y_SOCKET=$(sed -n 's/^unix:path=\([^,]*\).*/\1/p' <<<"$A11Y_ADDRESS") ;;
esac
waiting_connections() {
    ss -xlH | awk -v socket="$A11Y_SOCKET" '$5 == socket { queue = $3 } END { print queue + 0 }'
}

# Whether the program hangs on a bus in Qt's D-Bus connection: its D-Bus thread waits on
# one connection without a limit, as libdbus does while it authenticates with a bus, and
# the main thread waits for that thread without a limit. Against a bus that answers this
# lasts a moment; the program's own check waits in its main thread, with a limit.
hangs_in_qt_dbus() {
    local number timeout count task
    read -r number _ _ _ timeout _ <"/proc/$APP_PID/task/$APP_PID/syscall" 2>/dev/null || return 1
    [ "$number" = 202 ] && [ "$timeout" = 0x0 ] || return 1 # futex, no time-out
    for task in /proc/"$APP_PID"/task/*; do
        [ "$(cat "$task/comm" 2>/dev/null)" = QDBusConnection ] || continue
        read -r number _ count timeout _ <"$task/syscall" 2>/dev/null || continue
        # poll(fds, 1, -1), or ppoll(fds, 1, NULL, ...)
        [ "$count" = 0x1 ] || continue
        [ "$number" = 7 ] && [ "$timeout" = 0xffffffff ] && return 0
        [ "$number" = 271 ] && [ "$timeout" = 0x0 ] && return 0
    done
    return 1
}

start_app "$TRIBOLO"
# However long the game waits for the bus, only CTest's time-out ends this wait, unless Qt
# goes to the stopped accessibility bus: where the game connects to it a second time, after
# its check, or waits for it in Qt's D-Bus connection before the check has said a word, Qt's
# bridge waits there forever.
until main=$(xdotool search --onlyvisible --name '^Tribolo$' 2>/dev/null | head -n1) && [ -n "$main" ]; do
    app_running || fail "the program ended before its window appeared: $(cat "$E2E_TMP/app.log")"
    if [ -n "$A11Y_SOCKET" ] && [ "$(waiting_connections)" -gt 1 ]; then
        fail "the program connected to the stopped accessibility bus again after its check (stderr: $(cat "$E2E_TMP/app.log")); Qt's bridge waits there forever"
    fi
    if [ -n "$A11Y_SOCKET" ] && [ "$(waiting_connections)" -gt 0 ] && [ ! -s "$E2E_TMP/app.log" ] &&
        hangs_in_qt_dbus; then
        fail "the program waits for the stopped accessibility bus in Qt's D-Bus connection, without a limit, and its check has said nothing: the check did not ask that bus"
    fi
    sleep 0.1
done
[ "$(ps -o state= -p "$STOPPED_PID")" = T ] || fail "the $STOPPED bus runs again"

# A whole game by keys while the bus is stopped.
dialog=$(win_game_by_keys "$main")
close_result_dialog "$dialog"
wait_board "$main" XXXOO....
[ "$(cat "$E2E_TMP/app.log")" = "$expected" ] ||
    fail "stderr while the bus is stopped: $(cat "$E2E_TMP/app.log")"

# The bus answers again; the game goes on as before.
kill -CONT "$STOPPED_PID"
STOPPED_PID=
case "$STOPPED" in
session) answer=(--session --dest=org.freedesktop.DBus / org.freedesktop.DBus.Peer.Ping) ;;
accessibility | given | always-on) answer=("--bus=$A11Y_ADDRESS" --dest=org.freedesktop.DBus / org.freedesktop.DBus.Peer.Ping) ;;
launcher) answer=(--session --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress) ;;
esac
dbus-send --print-reply "${answer[@]}" >/dev/null || fail "the $STOPPED bus does not answer after SIGCONT"
focus_window "$main"
xdotool key alt+n
wait_board "$main" .........
xdotool key 5
wait_board "$main" ....X....
quit_with_escape "$main"
[ "$(cat "$E2E_TMP/app.log")" = "$expected" ] || fail "stderr: $(cat "$E2E_TMP/app.log")"
echo "stuck $STOPPED bus: passed"
