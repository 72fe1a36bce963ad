#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game in a Wayland session, nested in Xvfb and given its input through the outer X
# server: under weston, with Xwayland, or under mutter, GNOME's compositor, which unlike
# weston hands the keyboard to any window clicked, a blocked one included.
#   weston only: given WAYLAND_DISPLAY, XDG_SESSION_TYPE=wayland and Xwayland's DISPLAY,
#   the game runs on X11: its window is on Xwayland, it prints nothing, plays by keys and
#   rings its bells there.
#   Natively (no DISPLAY): a whole game is played by keys to "Fertig!"; the title bar's
#   maximise button leaves the main window at its size, undone before anything else
#   reaches the program, with its fixed size limits told to the compositor again; while
#   "Fertig!" is up a click on the main window has no effect and the dialog stays in
#   front, the main window's access keys and its close button are ignored, and Alt+O and
#   Enter close the dialog, whichever window has the keyboard; "Fertig!" belongs to the
#   main window; minimising leaves the program running, and the close button ends it;
#   under weston, the main window and the dialog give it the application id
#   "ch.tribolo.Tribolo", the desktop file's name. Made full-screen by weston's kiosk
#   shell, which insists on it, the main window asks once to leave it and keeps its fixed
#   size. On Qt's wayland-egl platform behind a stopped session bus the main window
#   appears all the same.
# Keys go out once the program's protocol log shows that the compositor has given the
# main window the keyboard: one lost after that is the program's fault.
# The native windows are found on the compositor's screen by their program picture; what
# the program asked of the compositor and where the compositor put the keyboard are read
# from the program's own protocol log (WAYLAND_DEBUG).
# Usage: wayland.sh TRIBOLO XPROBE COMPOSITOR QT_VERSION, COMPOSITOR weston or mutter,
# QT_VERSION the Qt the program was built with.
set -euo pipefail
TRIBOLO=$1
XPROBE=$2
COMPOSITOR=$3
QT_VERSION=$4
source "$(dirname "$0")/lib.sh"
run_in_private_session "$@"
E2E_WAIT_STEPS=1200

start_desktop_xvfb
screen=
case "$COMPOSITOR" in
weston)
    # weston logs, besides its messages, every request it receives from its clients (its
    # protocol scope).
    weston --backend=x11-backend.so --use-pixman --xwayland --socket=tribolo-wayland \
        --width=1200 --height=950 --debug --logger-scopes=log,proto \
        --log="$E2E_TMP/weston.log" >"$E2E_TMP/compositor.log" 2>&1 &
    DESKTOP_PIDS+=($!)
    xwayland=
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        # weston names its window only in _NET_WM_NAME, which xdotool does not search.
        screen=$(xdotool search --onlyvisible --class '^Weston Compositor$' 2>/dev/null | head -n1 || true)
        [ -n "$screen" ] || { sleep 0.05 && continue; }
        xwayland=$(grep -oE 'xserver listening on display :[0-9]+' "$E2E_TMP/weston.log" | grep -oE ':[0-9]+$' || true)
        [ -n "$xwayland" ] && [ -S "$XDG_RUNTIME_DIR/tribolo-wayland" ] && break
        sleep 0.05
    done
    [ -n "$xwayland" ] || fail "weston did not start: $(cat "$E2E_TMP/compositor.log" "$E2E_TMP/weston.log")"
    ;;
mutter)
    # Its screen of the same size as weston's; no Xwayland, which only the X11 run needs.
    MUTTER_DEBUG_DUMMY_MODE_SPECS=1200x950 mutter --wayland --nested --no-x11 \
        --wayland-display=tribolo-wayland >"$E2E_TMP/compositor.log" 2>&1 &
    DESKTOP_PIDS+=($!)
    compositor=$!
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        kill -0 "$compositor" 2>/dev/null || fail "mutter ended: $(cat "$E2E_TMP/compositor.log")"
        # Its window has neither a class nor WM_NAME, only _NET_WM_NAME.
        for window in $(xwininfo -root -children | grep -oE '^ +0x[0-9a-f]+'); do
            xprop -id "$window" _NET_WM_NAME 2>/dev/null | grep -q '= "mutter"$' && screen=$window
        done
        [ -n "$screen" ] && [ -S "$XDG_RUNTIME_DIR/tribolo-wayland" ] && break
        sleep 0.05
    done
    [ -n "$screen" ] || fail "mutter did not start: $(cat "$E2E_TMP/compositor.log")"
    ;;
*) fail "unknown compositor $COMPOSITOR" ;;
esac
# Waits until weston has logged, of a client, the request or event $1 ("rq ..." or
# "ev ...", an extended regular expression); $2 says what it waited for. weston 14 writes
# the client's process id after it.
wait_weston_log() {
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        grep -qE "\] client [0-9a-fx]+ (\(PID [0-9]+\) )?$1" "$E2E_TMP/weston.log" && return 0
        sleep 0.05
    done
    fail "$2"
}
# The compositor follows the pointer once it has entered its window. weston may miss a
# pointer that enters before its shell is ready, and then send no pointer events at all:
# the pointer enters once the shell has said so, and goes on once weston has handed it to
# the shell's background.
[ "$COMPOSITOR" != weston ] ||
    wait_weston_log 'rq weston_desktop_shell@[0-9]+\.desktop_ready\(' "weston's shell never said it was ready"
xdotool mousemove --sync 1250 1000 mousemove --sync 600 900
[ "$COMPOSITOR" != weston ] ||
    wait_weston_log 'ev wl_pointer@[0-9]+\.enter\(' "weston did not follow the pointer into its window"
export WAYLAND_DISPLAY=tribolo-wayland XDG_SESSION_TYPE=wayland

# ---- Through Xwayland

if [ "$COMPOSITOR" = weston ]; then
    DISPLAY=$xwayland start_app "$TRIBOLO"
    main=$(DISPLAY=$xwayland wait_window Tribolo)
    DISPLAY=$xwayland wait_focus "$main" "the main window on Xwayland"
    DISPLAY=$xwayland start_bell_watch
    xdotool key 5
    DISPLAY=$xwayland wait_board "$main" ....X....
    xdotool key 5 # taken
    DISPLAY=$xwayland wait_bells 1
    xdotool key Escape
    wait_app_exit
    [ ! -s "$E2E_TMP/app.log" ] || fail "the program printed on Xwayland: $(cat "$E2E_TMP/app.log")"
    kill "$BELL_PID"
    BELL_PID=
fi

# ---- Natively

# Starts the program natively. Its standard error, Qt's messages among the lines of its
# protocol log, goes to $E2E_TMP/protocol.log. In the sanitizer build its allocations are
# unwound in full: Mesa's leak at exit (tests/lsan.supp) is named only by a deep frame.
start_native() {
    start_app "$BASH" -c '[ -z "${ASAN_OPTIONS:-}" ] ||
            export ASAN_OPTIONS=$ASAN_OPTIONS:fast_unwind_on_malloc=0
        exec env -u DISPLAY WAYLAND_DEBUG=client "$1" 2>"$2"' native "$TRIBOLO" "$E2E_TMP/protocol.log"
}

# What the program printed besides its protocol log.
program_messages() { grep -vE '^\[ *[0-9]+\.[0-9]+\]' "$E2E_TMP/protocol.log" | tail -n 20 || true; }

ended() { fail "the program ended $1: $(program_messages)"; }

# Prints the top left corner "X Y" of the one SIZE x SIZE program picture on the screen.
wait_picture() {
    local found=
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        found=$("$XPROBE" squares "$screen" "$1" 2>/dev/null || true)
        if [ "$(wc -l <<<"$found")" = 1 ] && [ -n "$found" ]; then
            echo "$found"
            return 0
        fi
        app_running || ended "before $2"
        sleep 0.05
    done
    fail "$2: ${found:-no} program picture of $1 pixels"
}

wait_no_picture() {
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        [ -z "$("$XPROBE" squares "$screen" "$1" 2>/dev/null)" ] && return 0
        sleep 0.05
    done
    fail "$2: the program picture of $1 pixels is still shown"
}

# The main window's client area, from its program picture at 8, 8.
find_main() {
    local x y
    read -r x y <<<"$(wait_picture 34 "$1")"
    main_x=$((x - 8))
    main_y=$((y - 8))
}

# Waits until the board on the screen shows $1; $2 says when. The main window is found
# anew at each look, since the compositor may still be moving it.
wait_native_board() {
    local cell corner x y rectangles seen=
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        app_running || ended "with the board at \"$seen\", ${2:-}"
        corner=$("$XPROBE" squares "$screen" 34 2>/dev/null || true)
        if [ -n "$corner" ] && [ "$(wc -l <<<"$corner")" = 1 ]; then
            read -r x y <<<"$corner"
            rectangles=()
            for cell in 0 1 2 3 4 5 6 7 8; do
                rectangles+=($((x - 8 + $(cell_left "$cell"))) $((y - 8 + $(cell_top "$cell"))) 89 89)
            done
            seen=$("$XPROBE" marks "$screen" "${rectangles[@]}" 2>/dev/null || true)
            if [ "$seen" = "$1" ]; then
                main_x=$((x - 8))
                main_y=$((y - 8))
                return 0
            fi
        else
            seen="no main window"
        fi
        sleep 0.05
    done
    fail "${2:+$2: }the board shows \"$seen\", not \"$1\""
}

# A click at a point of the main window's client area; negative y lies in Qt's title bar.
# Then the pointer, which the compositor draws, goes off the windows.
click_main() {
    xdotool mousemove --sync --window "$screen" $((main_x + $1)) $((main_y + $2)) click 1 \
        mousemove --sync --window "$screen" 1180 930
}

# The application ids that weston received for the program's windows with title $1, as
# it logged the requests: one line per set_app_id on a toplevel while it had that title.
# weston 14 writes the client's process id after it.
app_ids_of() {
    awk -v title="set_title(\"$1\")" '
        match($0, /\[proto\] client [0-9a-fx]+ (\(PID [0-9]+\) )?rq xdg_toplevel@[0-9]+\./) {
            toplevel = substr($0, RSTART, RLENGTH)
            request = substr($0, RSTART + RLENGTH)
            if (request ~ /^set_title\(/) titles[toplevel] = request
            else if (request ~ /^destroy\(/) delete titles[toplevel]
            else if (request ~ /^set_app_id\(/ && titles[toplevel] == title) print request
        }' "$E2E_TMP/weston.log"
}

# The window with title $1 told weston the application id of the desktop file, by which
# the desktop finds its menu entry and icon.
wait_app_id() {
    local ids=
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        ids=$(app_ids_of "$1")
        [ -n "$ids" ] && break
        sleep 0.05
    done
    [ "$(sort -u <<<"$ids")" = 'set_app_id("ch.tribolo.Tribolo")' ] ||
        fail "the window \"$1\" gave weston the application ids: ${ids:-none}"
}

# The program's protocol log as told by its toplevel windows: for each window with title
# $1, the requests of its xdg_toplevel and xdg_surface ("set_max_size(436, 402)") and the
# configure events the compositor sent it ("configure(442, 435, array[4])" after "<- "),
# a parent named by its title. With $1 empty: the title of the window that has the
# keyboard, or "none".
protocol() {
    awk -v title="$1" '
        # An object of the client, from the line that created it: ids are used again.
        function object(name) { return name "#" created[name] }
        function named(text) {
            match(text, /[a-z_0-9]+@[0-9]+/)
            return substr(text, RSTART, RLENGTH)
        }
        # Objects written "wl_surface#18", as from libwayland 1.22 on, the older way.
        function at_ids(text,   done, id) {
            done = ""
            while (match(text, /[a-z_0-9]+#[0-9]+/)) {
                id = substr(text, RSTART, RLENGTH)
                sub(/#/, "@", id)
                done = done substr(text, 1, RSTART - 1) id
                text = substr(text, RSTART + RLENGTH)
            }
            return done text
        }
        !/^\[ *[0-9]+\.[0-9]+\] / { next }
        {
            line = $0
            sub(/^\[ *[0-9]+\.[0-9]+\] +/, "", line)
            # From libwayland 1.22 on, the event queue comes first.
            sub(/^\{[^}]*\} +/, "", line)
            line = at_ids(line)
            request = sub(/^-> +/, "", line)
            target = named(line)
            call = substr(line, length(target) + 2)
        }
        request && match(call, /new id [a-z_0-9]+@[0-9]+/) {
            created[substr(call, RSTART + 7, RLENGTH - 7)] = NR
        }
        request && target ~ /^xdg_wm_base@/ && call ~ /^get_xdg_surface\(/ {
            match(call, /wl_surface@[0-9]+/)
            surface = object(substr(call, RSTART, RLENGTH))
            match(call, /xdg_surface@[0-9]+/)
            surface_of[object(substr(call, RSTART, RLENGTH))] = surface
        }
        request && target ~ /^xdg_surface@/ && call ~ /^get_toplevel\(/ {
            match(call, /xdg_toplevel@[0-9]+/)
            toplevel = object(substr(call, RSTART, RLENGTH))
            toplevel_of[object(target)] = toplevel
            toplevel_of[surface_of[object(target)]] = toplevel
            windows[++count] = toplevel
        }
        target ~ /^xdg_toplevel@/ || (target ~ /^xdg_surface@/ && call !~ /^get_toplevel\(/) {
            window = target ~ /^xdg_toplevel@/ ? object(target) : toplevel_of[object(target)]
            if (window == "") next
            if (request && match(call, /^set_title\(".*"\)$/)) titles[window] = substr(call, 12, RLENGTH - 13)
            if (request && match(call, /xdg_toplevel@[0-9]+/))
                call = substr(call, 1, RSTART - 1) "\"" titles[object(substr(call, RSTART, RLENGTH))] "\"" substr(call, RSTART + RLENGTH)
            if (request || (target ~ /^xdg_toplevel@/ && call ~ /^configure\(/)) told[window] = told[window] (request ? "" : "<- ") call "\n"
        }
        !request && target ~ /^wl_keyboard@/ && call ~ /^enter\(/ {
            match(call, /wl_surface@[0-9]+/)
            keyboard = toplevel_of[object(substr(call, RSTART, RLENGTH))]
        }
        !request && target ~ /^wl_keyboard@/ && call ~ /^leave\(/ { keyboard = "" }
        END {
            if (title == "") {
                print keyboard == "" ? "none" : titles[keyboard]
                exit
            }
            for (i = 1; i <= count; ++i)
                if (titles[windows[i]] == title) printf "%s", told[windows[i]]
        }' "$E2E_TMP/protocol.log"
}

# The last request $1 of the window with title $2, in its protocol log.
last_told() { protocol "$2" | grep "^$1(" | tail -n1 || true; }
told_count() { protocol "$2" | grep -c "^$1(" || true; }

# The size limits and the window geometry that the main window told the compositor last.
main_size() {
    echo "$(last_told set_min_size Tribolo) $(last_told set_max_size Tribolo)" \
        "$(last_told set_window_geometry Tribolo)"
}

# mutter hands the keyboard to a window clicked, and to a window it maps. Waits until
# the keyboard is in the window with title $1; $2 says when. weston keeps it in the
# dialog, where no one can see it from outside.
wait_keyboard() {
    [ "$COMPOSITOR" = mutter ] || return 0
    local seen=
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        seen=$(protocol '')
        [ "$seen" = "$1" ] && return 0
        sleep 0.05
    done
    fail "$2: mutter gave the keyboard to \"$seen\", not to \"$1\""
}

# Plays 3, X's winning move at XX.OO....: "Fertig!" is up, and belongs to the main
# window. $1 names the game.
finish_game() {
    xdotool key 3
    wait_picture 33 "\"Fertig!\" $1" >/dev/null
    local parent
    parent=$(last_told set_parent 'Fertig!')
    [ "$parent" = 'set_parent("Tribolo")' ] || fail "\"Fertig!\" $1 belongs to: ${parent:-nothing}"
}

# A new game by keys to XX.OO...., then finish_game.
play_game() {
    new_game "before $1"
    xdotool key 1 4 2 5
    wait_native_board XX.OO.... "$1"
    finish_game "$1"
}

# "Fertig!" closed with the keys $1 (xdotool's names); $2 says when. The game stays as it
# ended.
close_dialog_with() {
    xdotool key "$1"
    wait_no_picture 33 "$2"
    wait_native_board XXXOO.... "$2"
}

# Waits until the compositor has given the main window the keyboard, as the program's
# protocol log tells: keys sent from then on are the program's to take. $1 says when.
wait_main_keyboard() {
    local seen=
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        seen=$(protocol '')
        [ "$seen" = Tribolo ] && return 0
        app_running || ended "before the main window had the keyboard $1"
        sleep 0.05
    done
    fail "$1: $COMPOSITOR gave the keyboard to \"$seen\", not to the main window"
}

# Starts a new game with Alt+N in the main window and plays nothing. The compositor hands
# the keyboard back to the main window a while after the dialog has gone; a key sent
# before would be lost on the way, one sent after is the program's.
new_game() {
    wait_main_keyboard "$1"
    xdotool key alt+n
    wait_native_board ......... "a new game $1, with Alt+N sent once the main window had the keyboard"
}

# The compositor gives the keyboard to the main window it has just shown; then the game
# has X in the top left corner. $1 says which start of the program.
take_main_window() {
    find_main "$1"
    wait_main_keyboard "$1"
    xdotool key alt+n 1
    wait_native_board X........ "$1, with Alt+N and 1 sent once it had the keyboard"
}

# What the program was doing when a test gave up on it: its main thread's stack where gdb
# is at hand, else the kernel's name for what it waits in.
program_state() {
    if command -v gdb >/dev/null; then
        gdb -batch -p "$APP_PID" -ex bt 2>/dev/null | grep '^#' | head -n 15 || true
    else
        echo "waiting in $(cat "/proc/$APP_PID/wchan" 2>/dev/null)"
    fi
}

start_native
[ "$COMPOSITOR" != weston ] || { find_main "the main window" && wait_app_id Tribolo; }
take_main_window "the main window"

# The title bar's maximise button, twice. The program undoes the maximised state as soon
# as the compositor has applied it, before any further input, and tells the compositor
# its fixed size again; the window is back at its place, and the game goes on.
fixed_size=$(main_size)
limits=$(last_told set_min_size Tribolo)
# The client area's, told before Qt had drawn its title bar.
client_limits=$(protocol Tribolo | grep -m1 '^set_min_size(' || true)
[ -n "$limits" ] && [ "$limits" != 'set_min_size(0, 0)' ] &&
    [ "${limits#set_min_size}" = "$(last_told set_max_size Tribolo | sed 's/^set_max_size//')" ] ||
    fail "the main window did not tell the compositor a fixed size: $fixed_size"
for time in first second; do
    when="after the $time click on the maximise button"
    find_main "the main window before the $time click on the maximise button"
    place="$main_x $main_y"
    undone=$(told_count unset_maximized Tribolo)
    click_main 399 -16
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        [ "$(told_count unset_maximized Tribolo)" -gt "$undone" ] && [ "$(main_size)" = "$fixed_size" ] &&
            break
        app_running || ended "$when"
        sleep 0.05
    done
    [ "$(main_size)" = "$fixed_size" ] ||
        fail "$when: the main window last told the compositor \"$(main_size)\", not \"$fixed_size\"; its requests: $(protocol Tribolo | tail -n 12 | tr '\n' ' ')"
    [ "$(told_count unset_maximized Tribolo)" -gt "$undone" ] ||
        fail "$when: the main window never asked to be no longer maximised"
    # The compositor moves the window back once the program has drawn it at its size.
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        find_main "the main window $when"
        [ "$main_x $main_y" = "$place" ] && break
        sleep 0.05
    done
    [ "$main_x $main_y" = "$place" ] ||
        fail "$when: the main window is at $main_x $main_y, not back at $place"
    xdotool key 4 # its mark shows that the program has handled the click
    wait_native_board X..O..... "$when"
    xdotool key alt+n 1
    wait_native_board X........ "a new game $when"
done

# The first "Fertig!": the main window, clicked, takes the keyboard on mutter. Its
# access keys (Alt+N, a new game; Alt+T, the end), a digit and its close button do
# nothing; Enter, handed to the dialog, closes it.
xdotool key 4 2 5
wait_native_board XX.OO.... "the first game"
finish_game "in the first game"
[ "$COMPOSITOR" != weston ] || wait_app_id 'Fertig!'
wait_keyboard 'Fertig!' "the first \"Fertig!\" shown"
click_main "$(cell_x 8)" "$(cell_y 8)" # a free cell
wait_keyboard Tribolo "the main window clicked behind the first \"Fertig!\""
for _ in 1 2 3 4 5; do
    wait_picture 33 "the first \"Fertig!\" after a click on the main window" >/dev/null
done
xdotool key alt+n alt+t 9
click_main 421 -16 # the main window's close button
wait_picture 33 "the first \"Fertig!\" after the main window's access keys, a digit and its close button" >/dev/null
# The dialog may cover the board: the main window shows what it did once it has gone.
close_dialog_with Return "the first \"Fertig!\", closed with Enter from the main window after its access keys, a digit and its close button"
app_running || ended "when the first \"Fertig!\" closed"

# The second: Alt+O in the dialog.
play_game "the second game"
wait_keyboard 'Fertig!' "the second \"Fertig!\" shown"
close_dialog_with alt+o "the second \"Fertig!\", closed with Alt+O in it"

# The third: Alt+O from the main window, clicked.
play_game "the third game"
click_main "$(cell_x 8)" "$(cell_y 8)"
wait_keyboard Tribolo "the main window clicked behind the third \"Fertig!\""
close_dialog_with alt+o "the third \"Fertig!\", closed with Alt+O from the main window"

# The fourth: Enter in the dialog.
play_game "the fourth game"
wait_keyboard 'Fertig!' "the fourth \"Fertig!\" shown"
close_dialog_with Return "the fourth \"Fertig!\", closed with Enter in it"

new_game "after the fourth game"
xdotool key 5
wait_native_board ....X.... "after the four games"

click_main 376 -16 # minimise
wait_no_picture 34 "the main window minimised"
app_running || ended "when minimised"
kill "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=

# The close button of a window that has taken input. The compositor may still be moving
# the window it has just shown, so that the click misses the button: once the program has
# had the click and then a key, a window that shows the key's mark is clicked again. A
# window gone must end the program.
start_native
take_main_window "the main window, started again"
buttons() { grep -cE '^\[ *[0-9.]+\] +(\{[^}]*\} +)?wl_pointer[@#][0-9]+\.button\(' "$E2E_TMP/protocol.log" || true; }
for step in "5 X...O...." "9 X...O...X" "3 X.O.O...X" "7 X.O.O.X.X"; do
    read -r key marked <<<"$step"
    find_main "the main window before a click on its close button"
    pressed=$(buttons)
    click_main 421 -16 # close
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        app_running && [ "$(buttons)" -lt $((pressed + 2)) ] || break
        sleep 0.05
    done
    app_running || break
    [ "$(buttons)" -ge $((pressed + 2)) ] ||
        fail "the click on the close button did not reach the program, which runs on"
    xdotool key "$key"
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        app_running || break 2
        corner=$("$XPROBE" squares "$screen" 34 2>/dev/null || true)
        [ -n "$corner" ] || break 2
        if [ "$(wc -l <<<"$corner")" = 1 ]; then
            read -r x y <<<"$corner"
            rectangles=()
            for cell in 0 1 2 3 4 5 6 7 8; do
                rectangles+=($((x - 8 + $(cell_left "$cell"))) $((y - 8 + $(cell_top "$cell"))) 89 89)
            done
            [ "$("$XPROBE" marks "$screen" "${rectangles[@]}" 2>/dev/null || true)" != "$marked" ] || break
        fi
        sleep 0.05
    done
done
# The window is gone, or it took four clicks and keys: the program ends.
for _ in $(seq "$E2E_WAIT_STEPS"); do
    app_running || break
    sleep 0.05
done
if app_running; then
    shown="its window is shown"
    [ -n "$("$XPROBE" squares "$screen" 34 2>/dev/null)" ] || shown="its window is gone"
    fail "the close button did not end the program; $shown; the pointer as the program last saw it and what it last asked:
$(grep -E 'wl_pointer[@#][0-9]+\.(enter|leave|button)|-> xdg_toplevel' "$E2E_TMP/protocol.log" | tail -n 12)
$(program_state)"
fi
status=0
wait "$APP_PID" || status=$?
APP_PID=
[ "$status" = 0 ] || fail "the program exited with status $status: $(program_messages)"

# A full screen that the compositor makes: weston's kiosk shell makes a main window
# full-screen with its first configure, and again when it is asked to leave it. The
# program asks to leave it once, as it does a maximise, and then keeps its fixed size
# there, shown without a title bar; it plays on, asking nothing more of the compositor.
if [ "$COMPOSITOR" = weston ]; then
    weston --backend=x11-backend.so --use-pixman --shell=kiosk-shell.so --socket=tribolo-kiosk \
        --width=1200 --height=950 >"$E2E_TMP/kiosk.log" 2>&1 &
    DESKTOP_PIDS+=($!)
    kiosk_pid=$!
    outer=$screen
    screen=
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        screen=$(xdotool search --onlyvisible --class '^Weston Compositor$' 2>/dev/null | grep -vx "$outer" | head -n1 || true)
        [ -n "$screen" ] && [ -S "$XDG_RUNTIME_DIR/tribolo-kiosk" ] && break
        sleep 0.05
    done
    [ -n "$screen" ] || fail "weston's kiosk shell did not start: $(cat "$E2E_TMP/kiosk.log")"
    xdotool mousemove --sync --window "$screen" 10 10 mousemove --sync --window "$screen" 1180 930
    when="made full-screen by weston's kiosk shell"
    # Qt 6.8 draws no title bar on a full-screen window, and its size limits are then the
    # client area's; Qt 6.4 keeps its title bar's margins in them.
    full_limits=$limits
    [ "$(printf '%s\n' 6.8 "$QT_VERSION" | sort -V | head -n1)" != 6.8 ] || full_limits=$client_limits
    fixed_geometry="set_window_geometry(0, 0, $(sed 's/^set_min_size(\(.*\))$/\1/' <<<"$full_limits"))"
    kept="$full_limits ${full_limits/set_min_size/set_max_size} $fixed_geometry"
    WAYLAND_DISPLAY=tribolo-kiosk start_native
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        [ "$(told_count unset_fullscreen Tribolo)" -gt 0 ] && [ "$(main_size)" = "$kept" ] && break
        app_running || ended "$when"
        sleep 0.05
    done
    [ "$(told_count unset_fullscreen Tribolo)" -gt 0 ] ||
        fail "$when: the main window never asked to leave full screen; its requests: $(protocol Tribolo | tail -n 12 | tr '\n' ' ')"
    [ "$(main_size)" = "$kept" ] ||
        fail "$when: the main window last told the compositor \"$(main_size)\", not \"$kept\"; its requests: $(protocol Tribolo | tail -n 12 | tr '\n' ' ')"
    wait_main_keyboard "$when"
    xdotool key 5
    wait_native_board ....X.... "$when"
    undone=$(told_count unset_fullscreen Tribolo)
    [ "$undone" = 1 ] && [ "$(main_size)" = "$kept" ] ||
        fail "$when: the main window asked $undone times to leave full screen and last told \"$(main_size)\"; its requests: $(protocol Tribolo | tail -n 12 | tr '\n' ' ')"
    kill "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=
    kill "$kiosk_pid"
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        xwininfo -id "$screen" >/dev/null 2>&1 || break
        sleep 0.05
    done
    screen=$outer
    xdotool mousemove --sync --window "$screen" 10 10 mousemove --sync --window "$screen" 1180 930
fi

# Qt's other Wayland platform, wayland-egl, behind a session bus that takes connections and
# never answers, a bus of the program's own, stopped: the main window appears all the
# same, and the program says that it plays without a screen reader.
# mutter may still show the picture of a window that has gone.
wait_no_picture 34 "the main window of the program that has ended"
dbus-daemon --session --nofork --print-address=4 4>"$E2E_TMP/bus.address" 2>>"$E2E_TMP/bus.log" &
STOPPED_BUS=$!
trap '[ -z "${STOPPED_BUS:-}" ] || kill -CONT "$STOPPED_BUS" 2>/dev/null || true
    [ -z "${STOPPED_BUS:-}" ] || kill "$STOPPED_BUS" 2>/dev/null || true
    e2e_cleanup' EXIT
wait_file "$E2E_TMP/bus.address"
kill -STOP "$STOPPED_BUS"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/bus.address") QT_QPA_PLATFORM=wayland-egl start_native
wait_picture 34 "the main window on wayland-egl behind a stopped session bus" >/dev/null
grep -qx 'tribolo: the session bus does not answer; the game plays without a screen reader' \
    "$E2E_TMP/protocol.log" ||
    fail "on wayland-egl behind a stopped session bus the program said: $(program_messages)"
kill "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=
echo "wayland under $COMPOSITOR: passed"
