#!/bin/bash
# The game in a Wayland session: weston nested in Xvfb, with Xwayland, its input through
# the outer X server.
#   Given WAYLAND_DISPLAY, XDG_SESSION_TYPE=wayland and Xwayland's DISPLAY, the game runs on
#   X11: its window is on Xwayland, it prints nothing, plays by keys and rings its bells
#   there.
#   Natively (no DISPLAY): a whole game is played by keys to "Fertig!"; a click on the main
#   window leaves the dialog in front, the click has no effect and the dialog takes the
#   keys; maximising and minimising from the title bar leave the program running, and its
#   close button ends it; the main window and the dialog give weston the application id
#   "ch.tribolo.Tribolo", the desktop file's name.
# The native windows are found on weston's screen by their program picture.
set -euo pipefail
TRIBOLO=$1
XPROBE=$2
source "$(dirname "$0")/lib.sh"
run_in_private_session "$@"
E2E_WAIT_STEPS=1200

start_desktop_xvfb
# weston logs, besides its messages, every request it receives from its clients (its protocol scope).
weston --backend=x11-backend.so --use-pixman --xwayland --socket=tribolo-wayland \
    --width=1200 --height=950 --debug --logger-scopes=log,proto --log="$E2E_TMP/weston.log" \
    >"$E2E_TMP/weston.out" 2>&1 &
DESKTOP_PIDS+=($!)
screen=
xwayland=
for _ in $(seq "$E2E_WAIT_STEPS"); do
    # weston names its window only in _NET_WM_NAME, which xdotool does not search.
    screen=$(xdotool search --onlyvisible --class '^Weston Compositor$' 2>/dev/null | head -n1 || true)
    [ -n "$screen" ] || { sleep 0.05 && continue; }
    xwayland=$(grep -oE 'xserver listening on display :[0-9]+' "$E2E_TMP/weston.log" | grep -oE ':[0-9]+$' || true)
    [ -n "$xwayland" ] && [ -S "$XDG_RUNTIME_DIR/tribolo-wayland" ] && break
    sleep 0.05
done
[ -n "$xwayland" ] || fail "weston did not start: $(cat "$E2E_TMP/weston.out" "$E2E_TMP/weston.log")"
# weston follows the pointer once it has entered its window.
xdotool mousemove --sync 1250 1000 mousemove --sync 600 900
export WAYLAND_DISPLAY=tribolo-wayland XDG_SESSION_TYPE=wayland

# ---- Through Xwayland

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

# ---- Natively

# Prints the top left corner "X Y" of the one SIZE x SIZE program picture on the screen.
wait_picture() {
    local found=
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        found=$("$XPROBE" squares "$screen" "$1" 2>/dev/null || true)
        if [ "$(wc -l <<<"$found")" = 1 ] && [ -n "$found" ]; then
            echo "$found"
            return 0
        fi
        app_running || fail "the program ended: $(cat "$E2E_TMP/app.log")"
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

# Waits until the board on weston's screen shows $1. The main window is found anew at each
# look, since weston may still be moving it, as after a maximising undone.
wait_native_board() {
    local cell corner x y rectangles seen=
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        app_running || fail "the program ended with the board at \"$seen\": $(cat "$E2E_TMP/app.log")"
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
        fi
        sleep 0.05
    done
    fail "the board shows \"$seen\", not \"$1\""
}

# A click at a point of the main window's client area; negative y lies in Qt's title bar.
# Then the pointer, which weston draws, goes off the windows.
click_main() {
    xdotool mousemove --sync --window "$screen" $((main_x + $1)) $((main_y + $2)) click 1 \
        mousemove --sync --window "$screen" 1180 930
}

# The application ids that weston received for the program's windows with title $1, as
# it logged the requests: one line per set_app_id on a toplevel while it had that title.
app_ids_of() {
    awk -v title="set_title(\"$1\")" '
        match($0, /\[proto\] client [0-9a-fx]+ rq xdg_toplevel@[0-9]+\./) {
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

start_app env -u DISPLAY "$TRIBOLO"
find_main "the main window"
wait_app_id Tribolo
# A click gives the main window the keyboard. weston may still move a window it has just
# shown, so the click may miss its margin: whatever it played is wiped by Alt+N, and the
# click is tried again until a key plays.
for attempt in $(seq 20); do
    find_main "the main window"
    click_main 8 294 # its margin
    xdotool key alt+n 1
    (E2E_WAIT_STEPS=100 && wait_native_board X........) 2>/dev/null && break
    [ "$attempt" -lt 20 ] || fail "no key reached the main window after $attempt clicks on it"
done
wait_native_board X........

# The title bar's maximise button, twice: the window keeps its size and the game goes on.
for _ in 1 2; do
    click_main 399 -16
    xdotool key 4 # its mark shows that the program has handled the click
    wait_native_board X..O.....
    xdotool key alt+n 1
    wait_native_board X........
done

xdotool key 4 2 5
wait_native_board XX.OO....
xdotool key 3
wait_picture 33 "the result dialog" >/dev/null
wait_app_id 'Fertig!'
# A click on a free cell of the main window: no mark, and the dialog stays in front.
click_main "$(cell_x 8)" "$(cell_y 8)"
for _ in 1 2 3 4 5; do
    wait_picture 33 "the result dialog after a click on the main window" >/dev/null
done
xdotool key Return # the keys still go to the dialog
wait_no_picture 33 "the result dialog closed with Enter after a click on the main window"
wait_native_board XXXOO....
# No one can ask weston where the keyboard is: Alt+N, which only starts a new game, is
# pressed until the main window shows that it has the keyboard back.
for attempt in $(seq 20); do
    xdotool key alt+n
    (E2E_WAIT_STEPS=40 && wait_native_board .........) 2>/dev/null && break
    [ "$attempt" -lt 20 ] || fail "the main window never got the keyboard back from the dialog"
done
xdotool key 5
wait_native_board ....X....

click_main 376 -16 # minimise
wait_no_picture 34 "the main window minimised"
app_running || fail "minimising ended the program: $(cat "$E2E_TMP/app.log")"
kill "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=

start_app env -u DISPLAY "$TRIBOLO"
find_main "the main window, started again"
click_main 421 -16 # close
wait_app_exit
echo "wayland: passed"
