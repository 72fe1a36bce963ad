#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game as a blind player hears it: Debian's screen reader Orca, speaking through
# speech-dispatcher, with a window manager, in a desktop session of the test's own, and a
# player who only types. Orca's own log of what it speaks is the judge: the window is
# announced at start; 5 speaks X and its place, Alt+A the computer's O and its place; a
# won game speaks the win and a drawn one "Unentschide!", first as the move, then with the
# result dialog's texts before its OK button; Enter closes the dialog and the main window
# is announced again; the status-bar command reads the status line.
set -euo pipefail
TRIBOLO=$1
source "$(dirname "$0")/orca_lib.sh"
# Orca speaks roles by at-spi2-core's names: from 2.56 on "button" and "status bar", before
# "push button" and "statusbar".
BUTTON="(push )?button"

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
hear "Fäld 3, obe rächts: X\\. Schpiler X hät gunne!"
# The dialog with its title and its result, then its OK button.
hear "alert Fertig!"
hear "S Schpiil isch fertig Schpiler X hät gunne!"
hear "OK $BUTTON"
xdotool key Return
hear "Tribolo frame"

# The computer plays both sides of a new game, which ends drawn.
xdotool key alt+n
hear "Nöis Schpiil\\. Schpiler X isch am Zuug"
for move in 1 2 3 4 5 6 7 8 9; do
    mark=X
    [ $((move % 2)) -eq 1 ] || mark=O
    xdotool key alt+a
    hear "Fäld [1-9], [^:]+: $mark\\. (Schpiler [XO] isch am Zuug|Unentschide!)"
    if speech | sed -n "${SPOKEN}p" | grep -q "Unentschide!\$"; then
        break
    fi
    [ "$move" -lt 9 ] || fail "no draw after nine automatic moves"
done
[ "$move" -ge 8 ] || fail "the computer ended the game after $move moves"
hear "alert Fertig!"
hear "S Schpiil isch fertig Unentschide!"
hear "OK $BUTTON"
xdotool key Return
hear "Tribolo frame"

# Escape ends the program while Orca still has its release to answer for; nothing of a
# key is left at the end, which LeakSanitizer checks in the sanitizer build.
xdotool key Escape
app_ended() { ! app_running; }
within 60 app_ended || fail "Escape did not end the program in $WAITED s$WHEN_UP"
wait "$APP_PID" && status=0 || status=$?
APP_PID=
[ "$status" -eq 0 ] || fail "the program exited with status $status: $(cat "$E2E_TMP/app.log")"
echo "orca: passed"
