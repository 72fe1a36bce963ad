#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game's footprint beside that of the smallest Qt Widgets program (minimal_qt.cpp, one
# label shown): the time from starting the process to its window being mapped on an X
# server, and its resident memory (VmRSS) once the window is shown. Both programs run on a
# private Xvfb, started the same way by the same watcher (map_watch.cpp), alternately, and
# each figure is the median of the runs. Goals: start-up within 1.3 times, memory within
# 1.2 times the floor.
#
#   bench/footprint.sh path/to/tribolo [runs]
set -euo pipefail

GAME=$(realpath "${1:?usage: footprint.sh path/to/tribolo [runs]}")
RUNS=${2:-11}
# Memory is read this long after the mapping, when the first paint is long done.
SETTLE_MS=1000
HERE=$(cd "$(dirname "$0")" && pwd)

# The end-to-end tests' private Xvfb, and their clean-up of it and of the temporary folder.
source "$HERE/../tests/e2e/lib.sh"
TMP=$E2E_TMP

# Both helpers are built here, with the flags a plain Qt program gets.
g++ -std=c++20 -O2 -fPIC "$HERE/minimal_qt.cpp" -o "$TMP/minimal_qt" \
    $(pkg-config --cflags --libs Qt6Widgets)
g++ -std=c++20 -O2 "$HERE/map_watch.cpp" -o "$TMP/map_watch" $(pkg-config --cflags --libs x11)

start_xvfb
export QT_QPA_PLATFORM=xcb
mkdir -m 700 "$TMP/runtime"
export XDG_RUNTIME_DIR="$TMP/runtime"

measure() { # program, output file
    "$TMP/map_watch" "$SETTLE_MS" "$1" >>"$2" 2>>"$TMP/programs.log" || {
        echo "footprint: measuring $1 failed:" >&2
        tail -n 20 "$TMP/programs.log" >&2
        exit 1
    }
}

# One unrecorded run each fills the caches of the file system and of fontconfig.
measure "$TMP/minimal_qt" /dev/null
measure "$GAME" /dev/null
for _ in $(seq "$RUNS"); do
    measure "$TMP/minimal_qt" "$TMP/minimal.txt"
    measure "$GAME" "$TMP/game.txt"
done

median() { # column of a file
    cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END {
        print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
min_ms=$(median "$TMP/minimal.txt" 1)
min_kib=$(median "$TMP/minimal.txt" 2)
game_ms=$(median "$TMP/game.txt" 1)
game_kib=$(median "$TMP/game.txt" 2)

awk -v runs="$RUNS" -v mms="$min_ms" -v mkib="$min_kib" -v gms="$game_ms" -v gkib="$game_kib" '
function verdict(ratio, goal) { return ratio <= goal ? "met" : "MISSED" }
BEGIN {
    printf "Footprint, median of %d runs on Xvfb (start to window mapped; VmRSS %d ms later)\n",
        runs, '"$SETTLE_MS"'
    printf "%-12s %12s %12s\n", "", "start-up", "memory"
    printf "%-12s %9.1f ms %8.1f MiB\n", "minimal Qt", mms, mkib / 1024
    printf "%-12s %9.1f ms %8.1f MiB\n", "tribolo", gms, gkib / 1024
    ts = gms / mms; ms = gkib / mkib
    printf "%-12s %12.2f %12.2f\n", "ratio", ts, ms
    printf "%-12s %12s %12s\n", "goal", "1.30 " verdict(ts, 1.3), "1.20 " verdict(ms, 1.2)
}'
