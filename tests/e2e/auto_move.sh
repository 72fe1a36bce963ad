#!/bin/bash
# Alt+A, pressed again and again, lets the computer play both sides until the result
# dialog appears; Enter closes it and Escape ends the program with status 0.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
TRIBOLO=$1

start_xvfb
start_app "$TRIBOLO"
main=$(wait_window Tribolo)

presses=0
while ! xdotool search --onlyvisible --name '^Fertig!$' >/dev/null 2>&1; do
    [ "$presses" -lt 9 ] || fail "no result after nine automatic moves"
    focus_window "$main"
    xdotool key alt+a
    presses=$((presses + 1))
    sleep 0.4
done
[ "$presses" -ge 8 ] || fail "the computer ended the game after $presses moves"
dialog=$(wait_window 'Fertig!')
close_result_dialog "$dialog"

quit_with_escape "$main"
echo "automatic moves: passed after $presses presses"
