#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How long a blind player waits for a move to be spoken: the time from Orca's echo of the
# key (Alt+A or a digit) to its speech of the move, and to its speech of the result dialog
# after the last move, from the times in Orca's own log. Three games of automatic moves
# and one game played with the digits, in the end-to-end tests' Orca session; each key is
# sent once the answer to the one before has been spoken.
#
#   bench/speech_lag.sh path/to/tribolo
set -euo pipefail
TRIBOLO=$(realpath "${1:?usage: speech_lag.sh path/to/tribolo}")
source "$(dirname "$0")/../tests/e2e/orca_lib.sh"

start_app "$TRIBOLO"
hear "Regle push button\\."
for game in 1 2 3; do
    until speech | sed -n "${SPOKEN}p" | grep -q "Unentschide!\$"; do
        xdotool key alt+a
        hear "Fäld [1-9], [^:]+: [XO]\\. .*"
    done
    hear "OK push button\\."
    xdotool key Return
    hear "Tribolo frame\\."
    xdotool key alt+n
    hear "Nöis Schpiil\\. .*"
done
for key in 1 4 2 5 3; do
    xdotool key "$key"
    hear "Fäld $key, [^:]+: [XO]\\. .*"
done
hear "OK push button\\."

# Each key's echo, then the first move and the first dialog spoken after it.
sed -n "s/^\([0-9:.]*\) - SPEECH OUTPUT: '\(.*\)'\( voice=[^{]*\)\? \?{[^}]*}\$/\1 \2/p" "$LOG" |
    awk '
    function seconds(t, p) { split(t, p, ":"); return p[1] * 3600 + p[2] * 60 + p[3] }
    function median(list, n, i, j, v) {
        for (i = 2; i <= n; ++i) { v = list[i]; for (j = i - 1; j > 0 && list[j] > v; --j) list[j + 1] = list[j]; list[j + 1] = v }
        return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
    }
    { text = substr($0, index($0, " ") + 1); t = seconds($1) }
    text ~ /^(left alt|[1-9]) $/ { key = t; move = 1; next }
    move && text ~ /^Fäld / { moves[++m] = (t - key) * 1000; move = 0; dialog = 1; next }
    dialog && text ~ /^alert Fertig!/ { dialogs[++d] = (t - key) * 1000; dialog = 0 }
    END {
        printf "Orca, from the key to the speech of the move: median %.0f ms, max %.0f ms (%d moves)\n",
            median(moves, m), maxof(moves, m), m
        printf "Orca, from the last key of a game to the result dialog: median %.0f ms, max %.0f ms (%d games)\n",
            median(dialogs, d), maxof(dialogs, d), d
    }
    function maxof(list, n, i, v) { v = list[1]; for (i = 2; i <= n; ++i) if (list[i] > v) v = list[i]; return v }'
