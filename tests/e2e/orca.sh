#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game as a blind player hears it: Debian's screen reader Orca, speaking through
# speech-dispatcher, with a window manager, in a desktop session of the test's own, and a
# player who only types. Orca's own log of what it speaks is the judge: the window is
# announced at start; 5 speaks X and its place, Alt+A the computer's O and its place; a
# won game speaks the win and a drawn one "Unentschide!", as the move and with the result
# dialog's texts before its OK button; Enter closes the dialog and the main window and its
# focus are announced again; the status-bar command reads the status line.
set -euo pipefail
TRIBOLO=$1
source "$(dirname "$0")/orca_lib.sh"
# Orca speaks roles by at-spi2-core's names: from 2.56 on "button" and "status bar", before
# "push button" and "statusbar".
BUTTON="(push )?button"
# Orca's release, the first number that it tells: "43.1", "Orca version 48.1, ...".
ORCA_RELEASE=$(orca --version 2>/dev/null | sed -n '1s/^[^0-9]*\([0-9]*\).*/\1/p')
[ -n "$ORCA_RELEASE" ] || fail "orca --version tells no release: $(orca --version 2>&1)"

# The move that ends a game, and the result dialog that it opens. The game announces the
# move before it shows the dialog, and Orca 43 speaks them in that order. Orca 48 takes a
# window's activation and its focus before the other events waiting with them: where the
# dialog was active before Orca came to the announcement, it reads the dialog first and
# then the move, after the OK button. Its log of the events it queued keeps the order in
# which they came, which must then be the game's.
hear_game_end() { # the move's announcement, the result
    local before=$SPOKEN dialog early announced shown
    [ "$ORCA_RELEASE" -ge 48 ] || hear "$1"
    hear "alert Fertig!"
    dialog=$SPOKEN
    hear "S Schpiil isch fertig $2"
    hear "OK $BUTTON"
    [ "$ORCA_RELEASE" -ge 48 ] || return 0
    early=$(speech | sed -n "$((before + 1)),$((dialog - 1))p")
    grep -q -x -E -- "$1" <<<"$early" || hear "$1"
    announced=$(grep -a -n -E "Queued object:state-changed:showing for \[notification: '$1'\]" \
        "$LOG" | tail -n 1 | cut -d: -f1 || true)
    shown=$(grep -a -n -F "Queued window:activate for [alert: 'Fertig!']" "$LOG" |
        tail -n 1 | cut -d: -f1 || true)
    [ -n "$announced" ] && [ -n "$shown" ] && [ "$announced" -lt "$shown" ] ||
        fail "the result dialog came before the move's announcement: Orca queued the" \
            "announcement at line ${announced:-(none)} of its log, the dialog's activation at" \
            "${shown:-(none)}"
}

# Enter has closed the dialog: the main window is announced again, and its focus. Orca 48
# says the window's description, where it says it, in one utterance with the name and the
# role. It also follows the active window from the keys, which it takes from the X server
# itself: where the dialog had gone before Orca came to the Enter key, the main window is
# its active one already, and it names it only as the place of the focus, without its role.
DESCRIPTION="Mit de Taschte 1 bis 9 bsezzt me d Fälder i de Läsreiefolg, vo 1 obe links bis 9"
DESCRIPTION+=" unde rächts"
hear_main_window() {
    if [ "$ORCA_RELEASE" -ge 48 ]; then
        hear "Tribolo( frame( $DESCRIPTION)?)?"
    else
        hear "Tribolo frame"
    fi
    hear "Regle $BUTTON"
}

start_app "$TRIBOLO"
hear "Tribolo frame"
hear "Regle $BUTTON"

# A move by key and the computer's reply.
xdotool key 5
hear "Fäld 5, i de Mitti: X\\. Schpiler O isch am Zuug"
xdotool key alt+a
hear "Fäld [1-9], [^:]+: O\\. Schpiler X isch am Zuug"

# The status-bar command: Orca's key (KP_Insert in the desktop layout) with KP_Enter,
# twice in a row, which reads the title and then the status bar. Orca takes both keys as
# its own: none reaches the game, where KP_Enter would click the focused "Regle".
xdotool key KP_Insert+KP_Enter KP_Insert+KP_Enter
hear "Schpiler X isch am Zuug status ?bar"

# A new game, and X wins with the digit keys, one key after the other is heard.
xdotool key alt+n
hear "Nöis Schpiil\\. Schpiler X isch am Zuug"
xdotool key 1
hear "Fäld 1, obe links: X\\. Schpiler O isch am Zuug"
xdotool key 4
hear "Fäld 4, links: O\\. Schpiler X isch am Zuug"
xdotool key 2
hear "Fäld 2, obe i de Mitti: X\\. Schpiler O isch am Zuug"
xdotool key 5
hear "Fäld 5, i de Mitti: O\\. Schpiler X isch am Zuug"
xdotool key 3
hear_game_end "Fäld 3, obe rächts: X\\. Schpiler X hät gunne!" "Schpiler X hät gunne!"
xdotool key Return
hear_main_window

# The computer plays both sides of a new game, which ends drawn.
xdotool key alt+n
hear "Nöis Schpiil\\. Schpiler X isch am Zuug"
for move in 1 2 3 4 5 6 7 8 9; do
    mark=X
    [ $((move % 2)) -eq 1 ] || mark=O
    before=$SPOKEN
    xdotool key alt+a
    # The last move, or the dialog that Orca 48 may read before it.
    hear "Fäld [1-9], [^:]+: $mark\\. (Schpiler [XO] isch am Zuug|Unentschide!)|alert Fertig!"
    if ! speech | sed -n "${SPOKEN}p" | grep -q "Zuug\$"; then
        SPOKEN=$before
        break
    fi
    [ "$move" -lt 9 ] || fail "no draw after nine automatic moves"
done
[ "$move" -ge 8 ] || fail "the computer ended the game after $move moves"
hear_game_end "Fäld [1-9], [^:]+: $mark\\. Unentschide!" "Unentschide!"
xdotool key Return
hear_main_window

# Escape ends the program while Orca still has its release to answer for; nothing of a
# key is left at the end, which LeakSanitizer checks in the sanitizer build.
xdotool key Escape
app_ended() { ! app_running; }
within 60 app_ended || fail "Escape did not end the program in $WAITED s$WHEN_UP"
wait "$APP_PID" && status=0 || status=$?
APP_PID=
[ "$status" -eq 0 ] || fail "the program exited with status $status: $(cat "$E2E_TMP/app.log")"
echo "orca: passed"
