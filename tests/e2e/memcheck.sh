#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real binary under valgrind's memcheck, twice: a short session of 2 games and a long one
# of 10, each game with a cell clicked, automatic moves to the end, the result dialog closed
# (Enter, its OK button or Alt+O, after Escape was tried) and the rules window opened and
# closed three times (Enter, its OK button, Alt+O). Only what Qt itself loses at start-up is
# suppressed, by Qt's own frames (memcheck.supp). What is lost must not grow with the games
# played, and no memcheck error may have a frame in the program.
# Qt's D-Bus connection thread, made once at start-up, is lost or not by how far it got when
# the program ended; it cannot grow with the games, so it is left out of the comparison.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
TRIBOLO=$1
SHORT_GAMES=2
LONG_GAMES=10

command -v valgrind >/dev/null || fail "valgrind is not installed"
# valgrind cannot run a program built with AddressSanitizer, which checks leaks by itself.
# ldd's whole list first: grep -q would leave at the first match, and ldd, still writing,
# would end on SIGPIPE, which pipefail makes the pipeline's status.
if grep -q libasan <<<"$(ldd "$TRIBOLO")"; then
    echo "memcheck: skipped for a sanitizer build"
    exit 77
fi

showing() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

cpu_ticks() { sed 's/.*) //' "/proc/$APP_PID/stat" | awk '{ print $12 + $13 }'; }

# Waits until the program has used no processor time for 0.2 s: it has handled its input
# (an access key clicks its button after a 0.1 s press animation) and waits for more.
await_idle() {
    sleep 0.15
    local last now quiet=0
    last=$(cpu_ticks)
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        sleep 0.1
        now=$(cpu_ticks)
        if [ "$now" = "$last" ]; then
            quiet=$((quiet + 1))
            [ "$quiet" -ge 2 ] && return 0
        else
            quiet=0
        fi
        last=$now
    done
    fail "the program did not come to rest"
}

key_to() {
    focus_window "$1"
    xdotool key "$2"
    await_idle
}

click_in() {
    xdotool mousemove --sync --window "$1" "$2" "$3" click 1
    await_idle
}

# The OK buttons of the rules window and of the result dialog lie alike, top right.
OK_X=380
OK_Y=24

open_rules() {
    key_to "$main" alt+r
    help=$(wait_window 'Tribolo Regle')
}

play_game() {
    local game=$1 help dialog
    open_rules
    key_to "$help" Return
    wait_window_gone 'Tribolo Regle'
    open_rules
    click_in "$help" "$OK_X" "$OK_Y"
    wait_window_gone 'Tribolo Regle'

    # The game is played beside the open rules window: one cell by hand, then the computer.
    open_rules
    click_in "$main" "$(cell_x $((game % 9)))" "$(cell_y $((game % 9)))"
    local presses=0
    while ! showing 'Fertig!'; do
        [ "$presses" -lt 9 ] || fail "game $game: no result after $presses automatic moves"
        key_to "$main" alt+a
        presses=$((presses + 1))
    done
    dialog=$(wait_window 'Fertig!')
    key_to "$dialog" Escape
    showing 'Fertig!' || fail "game $game: Escape closed the result dialog"
    case $((game % 3)) in
    0) key_to "$dialog" Return ;;
    1) click_in "$dialog" "$OK_X" "$OK_Y" ;;
    2) key_to "$dialog" alt+o ;;
    esac
    wait_window_gone 'Fertig!'
    key_to "$help" alt+o
    wait_window_gone 'Tribolo Regle'
    key_to "$main" alt+n
}

# Runs one session; sets DEFINITELY and INDIRECTLY to the bytes lost.
session() {
    local games=$1 log=$E2E_TMP/memcheck-$1.log
    start_app valgrind --tool=memcheck --leak-check=full --child-silent-after-fork=yes \
        --suppressions="$(dirname "$0")/memcheck.supp" --log-file="$log" "$TRIBOLO"
    main=$(wait_window Tribolo)
    await_idle
    for game in $(seq "$games"); do
        play_game "$game"
    done
    focus_window "$main"
    xdotool key Escape
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        kill -0 "$APP_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$APP_PID" 2>/dev/null && fail "the program did not end"
    local status=0
    wait "$APP_PID" || status=$?
    APP_PID=
    [ "$status" -eq 0 ] || fail "the program exited with status $status: $(cat "$E2E_TMP/app.log")"
    grep -q 'LEAK SUMMARY\|All heap blocks were freed' "$log" ||
        fail "valgrind left no leak summary: $(tail -n 20 "$log")"

    # An error, or a block definitely or indirectly lost, with a frame in the program itself
    # (by name in a release build, by source file where it has debug information) is ours.
    awk -v program="(in $TRIBOLO)" -v games="$games" '
        { sub(/^==[0-9]+== ?/, "") }
        /^$/ {
            if (record != "" && ours && record !~ /possibly lost in loss record/)
                print "--- " games " games:\n" record
            record = ""; ours = 0; next
        }
        {
            record = record $0 "\n"
            if (index($0, program) || $0 ~ /\((frm[a-z]*|platform|appearance|main|rules|search|random)\.cpp:[0-9]+\)/)
                ours = 1
        }
    ' "$log" >"$E2E_TMP/ours-$games.txt"

    DEFINITELY=$(sed -n 's/.*definitely lost: \([0-9,]*\) bytes.*/\1/p' "$log" | tr -d ,)
    INDIRECTLY=$(sed -n 's/.*indirectly lost: \([0-9,]*\) bytes.*/\1/p' "$log" | tr -d ,)
    DEFINITELY=${DEFINITELY:-0}
    INDIRECTLY=${INDIRECTLY:-0}
    # "N (D direct, I indirect) bytes in B blocks are definitely lost" or "N bytes in ...".
    local once
    once=$(awk '
        { sub(/^==[0-9]+== ?/, "") }
        /are definitely lost in loss record/ {
            direct = $1; indirect = 0
            if ($2 ~ /^\(/) { direct = substr($2, 2); indirect = $4 }
            gsub(/,/, "", direct); gsub(/,/, "", indirect)
            record = 1; next
        }
        record && /QDBusConnection::sessionBus/ { d += direct; i += indirect; record = 0 }
        /^$/ { record = 0 }
        END { print d + 0, i + 0 }
    ' "$log")
    DEFINITELY=$((DEFINITELY - ${once% *}))
    INDIRECTLY=$((INDIRECTLY - ${once#* }))
}

start_xvfb
session "$SHORT_GAMES"
short_definitely=$DEFINITELY short_indirectly=$INDIRECTLY
session "$LONG_GAMES"
long_definitely=$DEFINITELY long_indirectly=$INDIRECTLY

for games in "$SHORT_GAMES" "$LONG_GAMES"; do
    grep -E 'lost:|reachable:|ERROR SUMMARY' "$E2E_TMP/memcheck-$games.log" |
        sed "s/^==[0-9]*== */memcheck: $games games: /"
done
if [ -s "$E2E_TMP/ours-$SHORT_GAMES.txt" ] || [ -s "$E2E_TMP/ours-$LONG_GAMES.txt" ]; then
    cat "$E2E_TMP/ours-$SHORT_GAMES.txt" "$E2E_TMP/ours-$LONG_GAMES.txt" >&2
    fail "memcheck found errors or lost blocks in the program's own code (above)"
fi
[ "$long_definitely" -le "$short_definitely" ] ||
    fail "definitely lost grows with the games: $short_definitely -> $long_definitely bytes"
[ "$long_indirectly" -le "$short_indirectly" ] ||
    fail "indirectly lost grows with the games: $short_indirectly -> $long_indirectly bytes"
echo "memcheck: passed"
