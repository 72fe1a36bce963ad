#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The winning move is on the screen before the result dialog beeps: at the first of its
# bells the X server already shows the last mark and the result in the status line.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
TRIBOLO=$1
XPROBE=$2
# Where the probe leaves what the server showed when the picture came late or not at all;
# each run has its own folder, so that runs at once keep theirs.
OUT=$3

start_game "$TRIBOLO"

# X takes cells 0 and 1, O cells 3 and 4; X's move on cell 2 wins the top row.
for cell in 0 3 1 4; do
    click_cell "$MAIN" "$cell"
done
status_line=8,48,313,33
mkdir -p "$OUT"
pictures=$(mktemp -d "$OUT/run.XXXXXX")
: >"$E2E_TMP/probe.log"
"$XPROBE" paint-at-bell "$MAIN" "$pictures" "$status_line" "$(cell_area 2)" "$(cell_area 0)" \
    "$(cell_area 1)" "$(cell_area 3)" "$(cell_area 4)" >"$E2E_TMP/probe.log" 2>&1 &
probe=$!
for _ in $(seq "$E2E_WAIT_STEPS"); do
    grep -q '^listening$' "$E2E_TMP/probe.log" && break
    kill -0 "$probe" 2>/dev/null || break
    sleep 0.05
done
grep -q '^listening$' "$E2E_TMP/probe.log" || fail "the probe did not start: $(cat "$E2E_TMP/probe.log")"
click_cell "$MAIN" 2
wait "$probe" || fail "$(tail -n1 "$E2E_TMP/probe.log")"
rmdir "$pictures"

dialog=$(wait_window 'Fertig!')
close_result_dialog "$dialog"
quit_with_escape "$MAIN"
echo "beeps after the paint: $(tail -n1 "$E2E_TMP/probe.log")"
