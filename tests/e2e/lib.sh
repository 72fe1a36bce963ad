# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the end-to-end tests: a private X server under Xvfb, the real binary, and
# waiting for its windows. Sourced by bash scripts that set `set -euo pipefail`.

E2E_TMP=$(mktemp -d)
# Every wait is for an event or a state, in steps of at least 0.05 s, and names what it
# waits for when it gives up. Their number is only the guard against a program that hangs:
# at least a minute, where what a test waits for comes in well under a second, a few
# seconds on a loaded machine or under valgrind; and at most about two minutes with the
# time each step takes, so that a wait in vain says what it waited for well before the
# test's time-out in CTest, which ends a test without a word.
E2E_WAIT_STEPS=1200
XVFB_PID=
APP_PID=
BELL_PID=
DEADLINE_PID=
# Window managers, terminals and compositors that a test started.
DESKTOP_PIDS=()

e2e_cleanup() {
    [ -n "$DEADLINE_PID" ] && kill "$DEADLINE_PID" 2>/dev/null || true
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
    [ -n "$BELL_PID" ] && kill "$BELL_PID" 2>/dev/null || true
    local pid
    for pid in "${DESKTOP_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    # Services that a session bus started may still be writing into it as they end.
    for _ in $(seq 20); do
        rm -rf "$E2E_TMP" 2>/dev/null && return 0
        sleep 0.1
    done
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Ends the test after $1 seconds with a message that names the step of the script it was
# in, where the guards of its waits could add up to more than its time-out in CTest, which
# ends a test without a word. A command that holds up the shell has 10 s more, then the
# test's other processes are ended under it.
fail_after() {
    local shell=$$
    trap "e2e_deadline $1 \"\$BASH_COMMAND\"" USR1
    (
        exec </dev/null >/dev/null 2>&1
        trap 'kill "$timer" 2>/dev/null; exit 0' TERM
        sleep "$1" &
        timer=$!
        wait "$timer"
        kill -USR1 "$shell"
        sleep 10 &
        timer=$!
        wait "$timer"
        pkill -TERM -P "$shell"
    ) &
    DEADLINE_PID=$!
}

# The step is the outermost call of a function that was running, as the script writes it,
# or else the script's own command.
e2e_deadline() {
    local last=$((${#FUNCNAME[@]} - 1)) step=$2
    [ "$last" -lt 2 ] || step=$(sed -n "${BASH_LINENO[last - 1]}s/^ *//p" "${BASH_SOURCE[last]}")
    fail "still waiting after $1 s, at: $step"
}

# Starts Xvfb on a free display and exports DISPLAY; arguments go to Xvfb.
start_xvfb() {
    # -noreset: without it the server resets, refusing connections for a moment, whenever
    # its last client leaves, as between two xdotool calls before the program connects.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset "$@" 3>"$E2E_TMP/display" \
        >"$E2E_TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        [ -s "$E2E_TMP/display" ] && break
        sleep 0.05
    done
    [ -s "$E2E_TMP/display" ] || fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
    export DISPLAY=":$(head -n1 "$E2E_TMP/display")"
}

# Starts the program under test in the background.
start_app() {
    "$@" >"$E2E_TMP/app.log" 2>&1 &
    APP_PID=$!
}

# The start of a test of the program $1 alone on an X server of its own: Xvfb, the program,
# and its main window mapped, whose id goes into MAIN. Each further word asks for one more
# step, in the order given: "keyboard" gives the main window the keyboard, "bells" starts
# the bell watch (which needs XPROBE).
start_game() {
    local program=$1 step
    shift
    start_xvfb
    start_app "$program"
    MAIN=$(wait_window Tribolo)
    for step in "$@"; do
        case "$step" in
        keyboard) focus_window "$MAIN" ;;
        bells) start_bell_watch ;;
        *) fail "start_game: no step \"$step\"" ;;
        esac
    done
}

# Prints the id of a mapped window with exactly this title, other than a frame. Mutter 44
# and later draw the frames of X11 windows in a client of their own, mutter-x11-frames,
# whose frame windows carry the title of the window they frame and name it in
# _MUTTER_FRAME_FOR.
titled_window() {
    local id properties
    for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true); do
        properties=$(xprop -id "$id" _MUTTER_FRAME_FOR 2>/dev/null) || continue
        grep -q 'window id' <<<"$properties" && continue
        echo "$id"
        return 0
    done
    return 1
}

# Prints the id of the mapped window with exactly this title.
wait_window() {
    local id
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        id=$(titled_window "$1" || true)
        if [ -n "$id" ]; then
            echo "$id"
            return
        fi
        sleep 0.05
    done
    fail "no window \"$1\" appeared"
}

# Waits until no mapped window has this title.
wait_window_gone() {
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.05
    done
    fail "window \"$1\" did not close"
}

# Waits for the program to end and checks its exit status.
wait_app_exit() {
    local status
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        if ! kill -0 "$APP_PID" 2>/dev/null; then
            wait "$APP_PID" && status=0 || status=$?
            APP_PID=
            [ "$status" -eq 0 ] || fail "the program exited with status $status: $(cat "$E2E_TMP/app.log")"
            return
        fi
        sleep 0.05
    done
    fail "the program did not end"
}

# Gives the window the keyboard; there is no window manager to do it.
focus_window() {
    xdotool windowfocus --sync "$1"
}

app_running() { [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; }

dialog_up() { xdotool search --onlyvisible --name '^Fertig!$' >/dev/null 2>&1; }
marks_in() { tr -cd XO <<<"$1" | wc -c; }

# Whether the game on the board $1 is over: a line of three, or every line blocked by an
# X and an O.
game_over() {
    local line a b c blocked=0
    for line in 012 345 678 036 147 258 048 246; do
        a=${1:${line:0:1}:1} b=${1:${line:1:1}:1} c=${1:${line:2:1}:1}
        [ "$a" != . ] && [ "$a" = "$b" ] && [ "$b" = "$c" ] && return 0
        [[ "$a$b$c" == *X* && "$a$b$c" == *O* ]] && blocked=$((blocked + 1))
    done
    [ "$blocked" -eq 8 ]
}

# Board cell 0..8 in the main window: cells are 89 px wide, 104 px apart, the first one
# at (16, 88). cell_x and cell_y give its centre, cell_area its x,y,width,height.
cell_left() { echo $((16 + 104 * ($1 % 3))); }
cell_top() { echo $((88 + 104 * ($1 / 3))); }
cell_x() { echo $(($(cell_left "$1") + 44)); }
cell_y() { echo $(($(cell_top "$1") + 44)); }
cell_area() { echo "$(cell_left "$1"),$(cell_top "$1"),89,89"; }

# Closes the result dialog with Enter and waits until it has gone.
close_result_dialog() {
    focus_window "$1"
    xdotool key Return
    wait_window_gone 'Fertig!'
}

# Whether window $1 shows its picture box without the focus mark, which covers the box's
# yellow outline. Needs XPROBE.
picture_box_shown() { [ -n "$("$XPROBE" squares "$1" 33 2>/dev/null)" ]; }

# Escape leaves window $1, titled $2, open, and Enter then closes it; $3 names the window in
# the message. The window has the focus on its button and a picture box next in the tab
# order. Tab after Escape moves the focus mark onto the picture box: once the X server shows
# it there, the program has handled Escape, and a window that Escape closed would have gone
# before. Needs XPROBE.
escape_keeps_enter_closes() {
    focus_window "$1"
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        picture_box_shown "$1" && break
        sleep 0.05
    done
    picture_box_shown "$1" || fail "$3 does not show its picture box without the focus"
    xdotool key Escape Tab
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        xdotool search --onlyvisible --name "^$2\$" >/dev/null || fail "Escape closed $3"
        picture_box_shown "$1" || break
        sleep 0.05
    done
    ! picture_box_shown "$1" || fail "$3 did not move the focus to its picture box after Escape"
    xdotool search --onlyvisible --name "^$2\$" >/dev/null || fail "Escape closed $3"
    xdotool key Return
    wait_window_gone "$2"
}

# Ends the program with Escape in the main window and checks its exit status.
quit_with_escape() {
    focus_window "$1"
    xdotool key Escape
    wait_app_exit
}

click_cell() {
    xdotool mousemove --sync --window "$1" "$(cell_x "$2")" "$(cell_y "$2")" click 1
}

# The board of main window $1 as the X server shows it: a letter for each cell in reading
# order, "X", "O" or "." for an empty one. Needs XPROBE.
board() {
    local cell rectangles=()
    for cell in 0 1 2 3 4 5 6 7 8; do
        rectangles+=("$(cell_left "$cell")" "$(cell_top "$cell")" 89 89)
    done
    "$XPROBE" marks "$1" "${rectangles[@]}"
}

# Waits until the board of main window $1 shows exactly $2.
wait_board() {
    local seen=
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        seen=$(board "$1" 2>/dev/null || true)
        [ "$seen" = "$2" ] && return 0
        app_running || fail "the program ended with the board at \"$seen\", not \"$2\""
        sleep 0.05
    done
    fail "the board shows \"$seen\", not \"$2\""
}

# Listens to the X server's bells from now on, as the user hears them: "bell TIME" lines
# in $E2E_TMP/bells, one for each. Needs XPROBE.
start_bell_watch() {
    "$XPROBE" bells >"$E2E_TMP/bells" 2>&1 &
    BELL_PID=$!
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        grep -q '^ready$' "$E2E_TMP/bells" && return 0
        sleep 0.05
    done
    fail "the bell watch did not start: $(cat "$E2E_TMP/bells")"
}

# Waits until the server has rung at least $1 bells since the watch started.
wait_bells() {
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        [ "$(grep -c '^bell ' "$E2E_TMP/bells")" -ge "$1" ] && return 0
        sleep 0.05
    done
    fail "$(grep -c '^bell ' "$E2E_TMP/bells") bells, not $1"
}

# Prints the number of bells rung since the watch started, every bell that the server
# rang before this call included: ring them first, then make something of the program
# show on the screen that it handled after them.
bells_rung() {
    local answers
    answers=$(grep -c '^count ' "$E2E_TMP/bells" || true)
    kill -USR1 "$BELL_PID"
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        if [ "$(grep -c '^count ' "$E2E_TMP/bells" || true)" -gt "$answers" ]; then
            grep '^count ' "$E2E_TMP/bells" | tail -n1 | cut -d' ' -f2
            return 0
        fi
        sleep 0.05
    done
    fail "the bell watch does not answer"
}

# Fails unless exactly $1 bells have been rung since the watch started; $2 says when.
expect_bells() {
    local rung
    rung=$(bells_rung)
    [ "$rung" -eq "$1" ] || fail "$rung bells, not $1, $2"
}

# ---- Desktops: real window managers, terminals, and what they do with the focus

# Runs the calling script again in a desktop session of its own and exits with its status:
# a session bus, private runtime and settings folders in place of the user's, none of the
# outer session's displays. The bus and the services it starts write into
# $E2E_TMP/bus.log. Does nothing inside that session.
run_in_private_session() {
    [ -n "${E2E_PRIVATE_SESSION:-}" ] && return 0
    local home=$E2E_TMP/home status
    mkdir -m 700 "$home" "$E2E_TMP/runtime"
    # The script keeps the test's standard error, as fd 3 of the session.
    env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE -u XDG_CURRENT_DESKTOP \
        -u SESSION_MANAGER -u DBUS_SESSION_BUS_ADDRESS -u QT_QPA_PLATFORM \
        E2E_PRIVATE_SESSION=1 HOME="$home" XDG_RUNTIME_DIR="$E2E_TMP/runtime" \
        XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" \
        GSETTINGS_BACKEND=memory \
        dbus-run-session -- "$BASH" -c 'exec "$BASH" "$@" 2>&3 3>&-' session "$0" "$@" \
        3>&2 2>"$E2E_TMP/bus.log" && status=0 || status=$?
    [ "$status" = 0 ] || tail -n 20 "$E2E_TMP/bus.log" >&2
    exit "$status"
}

# Starts Xvfb and tells the session bus its display, for the services the bus starts.
start_desktop_xvfb() {
    start_xvfb
    dbus-update-activation-environment DISPLAY
}

# Whether the session bus has a connection with the name $1.
bus_name_owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# Starts the daemon of KDE's global shortcuts as Plasma's session starts it, from its
# autostart entry, and waits until it has taken its name on the session bus. KWin 5 asks
# the bus to start kglobalaccel5 when it registers its shortcuts, Alt+Tab among them;
# Plasma 6's kglobalacceld cannot be started by the bus, and without it KWin 6 has none.
start_kde_shortcuts() {
    local entry=/etc/xdg/autostart/kglobalacceld.desktop command
    command=$(sed -n 's/^Exec=//p' "$entry" 2>/dev/null) && [ -n "$command" ] ||
        fail "KWin $2 takes its shortcuts from kglobalacceld, and $entry names no command"
    $command >"$E2E_TMP/shortcuts.log" 2>&1 &
    DESKTOP_PIDS+=($!)
    local pid=$!
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        kill -0 "$pid" 2>/dev/null || fail "kglobalacceld ended: $(cat "$E2E_TMP/shortcuts.log")"
        bus_name_owned org.kde.kglobalaccel && return 0
        sleep 0.05
    done
    fail "kglobalacceld did not take its name on the session bus: $(cat "$E2E_TMP/shortcuts.log")"
}

# Starts a window manager on $DISPLAY and waits until it has announced itself on the root
# window, as every EWMH window manager does once it manages windows.
start_window_manager() {
    if [ "$1" = kwin_x11 ]; then
        local kwin
        kwin=$(kwin_x11 --version 2>/dev/null | grep -oE '[0-9]+(\.[0-9]+)+' | head -n1) ||
            fail "kwin_x11 does not tell its version"
        [ "${kwin%%.*}" -lt 6 ] || start_kde_shortcuts "$kwin"
    fi
    case "$1" in
    mutter) mutter --replace --x11 ;;
    kwin_x11) kwin_x11 --replace ;;
    xfwm4) xfwm4 --replace ;;
    openbox) openbox --replace ;;
    *) fail "unknown window manager $1" ;;
    esac >"$E2E_TMP/wm.log" 2>&1 &
    DESKTOP_PIDS+=($!)
    local pid=$! check
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        kill -0 "$pid" 2>/dev/null || fail "$1 ended: $(cat "$E2E_TMP/wm.log")"
        check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -oE '0x[0-9a-f]+$' || true)
        if [ -n "$check" ] &&
            xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$check\$"; then
            return 0
        fi
        sleep 0.05
    done
    fail "$1 did not start: $(cat "$E2E_TMP/wm.log")"
}

# Starts a terminal with title $1 and geometry $2 (columns x lines + x + y) running a shell,
# and prints its window's id once it is mapped.
start_terminal() {
    xterm -T "$1" -n "$1" -geometry "$2" -fa 'DejaVu Sans Mono' -fs 10 \
        -e "$BASH" --norc --noprofile >>"$E2E_TMP/terminal.log" 2>&1 &
    DESKTOP_PIDS+=($!)
    wait_window "$1"
}

# A click of the first button at a point of the screen, or of window $1. xdotool's --sync
# waits for the pointer to leave the point where it was, 15 s long for a pointer that is
# already at the point: it goes by the point beside it.
click_at() { xdotool mousemove --sync $(($1 + 1)) "$2" mousemove --sync "$1" "$2" click 1; }
click_in() {
    xdotool mousemove --sync --window "$1" $(($2 + 1)) "$3" \
        mousemove --sync --window "$1" "$2" "$3" click 1
}

wait_file() {
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        [ -s "$1" ] && return 0
        sleep 0.05
    done
    fail "no file $1"
}

# Decimal window id, from decimal or 0x hexadecimal.
window_number() { printf '%d' "$1"; }

# Waits until the window manager names window $1 as the active one.
wait_active() {
    local active=
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        active=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | grep -oE '0x[0-9a-f]+' | head -n1 || true)
        [ -n "$active" ] && [ "$(window_number "$active")" = "$(window_number "$1")" ] && return 0
        sleep 0.05
    done
    fail "$2: the active window is ${active:-none}, not $1"
}

# Waits until the X server's input focus is in window $1, where the keys go.
wait_focus() {
    local focus=
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        focus=$(xdotool getwindowfocus 2>/dev/null || true)
        [ "$focus" = "$(window_number "$1")" ] && return 0
        sleep 0.05
    done
    fail "$2: the keyboard is in $focus ($(xdotool getwindowname "$focus" 2>/dev/null || true)), not in $1"
}

# The child of the root window that holds window $1: its frame under a reparenting window
# manager, else the window itself.
top_level_of() {
    local window=$1 info
    for _ in $(seq 20); do
        info=$(xwininfo -id "$window" -children 2>/dev/null) || return 1
        if grep -q '^ *Parent window id: .*(the root window)' <<<"$info"; then
            window_number "$window"
            return 0
        fi
        window=$(sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$info")
    done
    return 1
}

# Whether window $1 is shown above each further window, as the X server stacks their frames.
stacked_above() {
    local order top other
    order=$(xwininfo -root -children | grep -oE '^ +0x[0-9a-f]+' | while read -r id; do
        window_number "$id"
        echo
    done)
    top=$(top_level_of "$1") || return 1
    top=$(grep -nx "$top" <<<"$order" | cut -d: -f1)
    [ -n "$top" ] || return 1
    for other in "${@:2}"; do
        other=$(top_level_of "$other") || return 1
        other=$(grep -nx "$other" <<<"$order" | cut -d: -f1)
        # xwininfo lists the top one first.
        [ -n "$other" ] && [ "$top" -lt "$other" ] || return 1
    done
}

# Waits until window $1 is stacked above the windows $2..; the last argument says when.
wait_above() {
    local when=${*: -1}
    local windows=("${@:1:$#-1}")
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        stacked_above "${windows[@]}" && return 0
        sleep 0.05
    done
    fail "$when: window $1 is not above ${windows[*]:1}"
}

# Plays 3, the winning key of a board at XX.OO...., by keys alone: "Fertig!" must have the
# keyboard, and above the windows given, if any; Enter closes it and the keyboard is back in
# the main window $1. $2 names the game in messages.
win_by_keys() {
    local main=$1 when="\"Fertig!\" in game $2" dialog
    shift 2
    xdotool key 3
    dialog=$(wait_window 'Fertig!')
    wait_focus "$dialog" "$when"
    [ $# -eq 0 ] || wait_above "$dialog" "$main" "$@" "$when"
    xdotool key Return
    wait_window_gone 'Fertig!'
    wait_focus "$main" "the main window after $when"
    wait_board "$main" XXXOO....
}

# Gives the main window $1 the keyboard and plays X's win there by keys, 1 4 2 5 and then
# 3; prints the id of "Fertig!", which is left open.
win_game_by_keys() {
    focus_window "$1"
    for key in 1 4 2 5; do
        xdotool key "$key"
    done
    wait_board "$1" XX.OO....
    xdotool key 3
    wait_window 'Fertig!'
}

# ---- A program that may take long to open its window

# Prints the id of the mapped window with exactly this title, waiting for it with CTest's
# time-out as the only limit; fails as soon as the program has ended.
wait_app_window() {
    local id
    until id=$(titled_window "$1"); do
        app_running || fail "the program ended before its window \"$1\" appeared: $(cat "$E2E_TMP/app.log")"
        sleep 0.1
    done
    echo "$id"
}

# The client area of window $1 on the screen as the X server holds it: left, top, width,
# height.
client_of() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
        /^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print x, y, w, h}'
}

# Where a window given at $1..$4 opens in the area ${area[*]} (left, top, width, height,
# an array of the caller's): from its top-left corner, moved left and up until it ends
# inside, then right and down until it starts inside.
expected_at() {
    local x=$((area[0] + $1)) y=$((area[1] + $2)) w=$3 h=$4
    ((x + w <= area[0] + area[2])) || x=$((area[0] + area[2] - w))
    ((y + h <= area[1] + area[3])) || y=$((area[1] + area[3] - h))
    ((x >= area[0])) || x=${area[0]}
    ((y >= area[1])) || y=${area[1]}
    echo "$x $y $w $h"
}
