# Shared by the end-to-end tests: a private X server under Xvfb, the real binary, and
# waiting for its windows. Sourced by bash scripts that set `set -euo pipefail`.

E2E_TMP=$(mktemp -d)
XVFB_PID=
APP_PID=

e2e_cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Starts Xvfb on a free display and exports DISPLAY.
start_xvfb() {
    # -noreset: without it the server resets, refusing connections for a moment, whenever
    # its last client leaves, as between two xdotool calls before the program connects.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$E2E_TMP/display" \
        >"$E2E_TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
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

# How long the waits below last, in steps of 0.05 s: 10 s unless a test needs more.
E2E_WAIT_STEPS=${E2E_WAIT_STEPS:-200}

# Prints the id of the mapped window with exactly this title.
wait_window() {
    local id
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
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

# Waits up to 10 s for the program to end and checks its exit status.
wait_app_exit() {
    local status
    for _ in $(seq 200); do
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

# The centre of board cell 0..8 in the main window: cells are 89 px wide, 104 px apart,
# the first one at (16, 88).
cell_x() { echo $((16 + 44 + 104 * ($1 % 3))); }
cell_y() { echo $((88 + 44 + 104 * ($1 / 3))); }
# The cell's area as x,y,width,height.
cell_area() { echo "$((16 + 104 * ($1 % 3))),$((88 + 104 * ($1 / 3))),89,89"; }

click_cell() {
    xdotool mousemove --sync --window "$1" "$(cell_x "$2")" "$(cell_y "$2")" click 1
}
