#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The X server killed under the running game: the game ends with exit status 1 and Qt's one
# line about the broken connection, writes no core, and in the sanitizer build leaves no
# report of the sanitizers.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
TRIBOLO=$1
XPROBE=$2

start_xvfb
# A runtime folder of the game's own, so that Qt has nothing to warn about at start.
mkdir -m 700 "$E2E_TMP/runtime"
cd "$E2E_TMP"
ulimit -c unlimited
export XDG_RUNTIME_DIR=$E2E_TMP/runtime
# In the sanitizer build LeakSanitizer reports what it found; the leaks of the libraries
# that it was told to leave out are no finding, and their count is not reported either.
if [ -n "${LSAN_OPTIONS:-}" ]; then
    export LSAN_OPTIONS=$LSAN_OPTIONS:print_suppressions=0
fi
start_app "$TRIBOLO"
main=$(wait_window Tribolo)
# A game under way, its fonts and pictures in use, and the game waiting for input again.
focus_window "$main"
xdotool key 5
wait_board "$main" ....X....

kill -KILL "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=
for _ in $(seq "$E2E_WAIT_STEPS"); do
    app_running || break
    sleep 0.05
done
app_running && fail "the program runs on without its X server"
status=0
wait "$APP_PID" || status=$?
APP_PID=
[ "$status" = 1 ] || fail "exit status $status, not 1: $(cat "$E2E_TMP/app.log")"
[ "$(wc -l <"$E2E_TMP/app.log")" = 1 ] || fail "not one line on stderr: $(cat "$E2E_TMP/app.log")"
grep -q 'X11' "$E2E_TMP/app.log" || fail "the line does not name the X server: $(cat "$E2E_TMP/app.log")"
compgen -G "$E2E_TMP/core*" >/dev/null && fail "a core file was written"
echo "lost display: passed"
