#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# stderr a pipe whose reader has gone, and a warning of Qt's at start (a runtime folder
# open to others): the game shows its window, plays a whole game by keys and ends with
# status 0, where SIGPIPE, as a shell leaves it to the programs it starts, would end it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
TRIBOLO=$1
XPROBE=$2

start_xvfb
mkdir -m 755 "$E2E_TMP/runtime"
# The pipe's reader is closed before the game starts; SIGPIPE has its default action.
XDG_RUNTIME_DIR=$E2E_TMP/runtime python3 -c '
import os, signal, sys
reader, writer = os.pipe()
os.close(reader)
os.dup2(writer, 2)
os.close(writer)
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
os.execv(sys.argv[1], sys.argv[1:])
' "$TRIBOLO" >"$E2E_TMP/app.log" &
APP_PID=$!

main=$(wait_app_window Tribolo)
dialog=$(win_game_by_keys "$main")
close_result_dialog "$dialog"
wait_board "$main" XXXOO....
quit_with_escape "$main"
echo "closed stderr: passed"
