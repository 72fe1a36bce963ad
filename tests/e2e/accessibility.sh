#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a screen reader finds of the real program on a real accessibility bus (AT-SPI), in
# a desktop session of the test's own: the windows as frames and the result dialog as an
# alert, each window's whole tree with its texts, and the status line as the main window's
# status bar; no showing object that the windows do not show; the mark of every cell,
# after a click and an automatic move and after a new game; and what a listening reader is
# told: of a click, an automatic move and a new game exactly the changes of the cells and
# of the status line and each as a notification of the status bar, no event more; no
# change of an enabled state from the busy mode; every move of a won game, the last one
# before the dialog opens, and the opening of the dialog. A reader that answers late for
# the keys: the game acts on none that it took and on the others in their order, and
# ends by Escape with nothing of a key left.
set -euo pipefail
TRIBOLO=$1
# The session bus of the desktop session; it ends with the test.
if [ -z "${TRIBOLO_TEST_SESSION:-}" ]; then
    TRIBOLO_TEST_SESSION=1 exec dbus-run-session -- "$BASH" "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
READER=(/usr/bin/python3 "$(dirname "$0")/atspi_reader.py")
LAUNCHER_PID=
LISTENER_PID=
KEYS_PID=

a11y_cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
    [ -n "$LISTENER_PID" ] && kill "$LISTENER_PID" 2>/dev/null || true
    [ -n "$KEYS_PID" ] && kill "$KEYS_PID" 2>/dev/null || true
    # The launcher takes its accessibility bus and the registry down with it.
    if [ -n "$LAUNCHER_PID" ]; then
        kill "$LAUNCHER_PID" 2>/dev/null || true
        wait "$LAUNCHER_PID" 2>/dev/null || true
    fi
    e2e_cleanup
}
trap a11y_cleanup EXIT

# The session's own runtime folder and settings, so that parallel tests share nothing and
# no user settings are written.
mkdir -m 700 "$E2E_TMP/runtime"
export XDG_RUNTIME_DIR="$E2E_TMP/runtime" GSETTINGS_BACKEND=memory
start_xvfb
# The pointer off the windows: with no window manager, the keyboard follows it.
xdotool mousemove --sync 1270 1010
/usr/libexec/at-spi-bus-launcher >"$E2E_TMP/launcher.log" 2>&1 &
LAUNCHER_PID=$!
# A screen reader starts: it says so on the bus and listens, before the game starts.
"${READER[@]}" enable || fail "could not turn the screen reader on: $(cat "$E2E_TMP/launcher.log")"
touch "$E2E_TMP/events"
mkfifo "$E2E_TMP/marks"
"${READER[@]}" listen "$E2E_TMP/events" "$E2E_TMP/marks" 2>"$E2E_TMP/listener.log" &
LISTENER_PID=$!
# Held open, so that writing a mark never waits for the listener.
exec 4<>"$E2E_TMP/marks"
for _ in $(seq "$E2E_WAIT_STEPS"); do
    grep -qx ready "$E2E_TMP/events" && break
    sleep 0.05
done
grep -qx ready "$E2E_TMP/events" || fail "the reader does not listen: $(cat "$E2E_TMP/listener.log")"

start_app "$TRIBOLO"
main=$(wait_window Tribolo)

# What the reader finds of the program, kept in $E2E_TMP/tree: one line per showing
# object, indented by depth, as  role "name" "description".
read_program() {
    "${READER[@]}" tree "$APP_PID" >"$E2E_TMP/tree" 2>"$E2E_TMP/reader.log"
}

# Reads the program again and again until the check passes; gives up only after 200 s.
read_until() { # what is awaited, check command...
    local deadline=$((SECONDS + 200))
    until read_program && "${@:2}"; do
        [ "$SECONDS" -lt "$deadline" ] ||
            fail "$1; the reader found:"$'\n'"$(cat "$E2E_TMP/tree" "$E2E_TMP/reader.log")"
        sleep 0.1
    done
}

has_line() { grep -qFx -- "$1" "$E2E_TMP/tree"; }
lacks_line() { ! has_line "$1"; }

# Everything the reader finds in the window with this line, indented by depth below it.
window_tree() {
    awk -v window="$1" '$0 == window { inside = 1; depth = match($0, /[^ ]/); next }
        inside && match($0, /[^ ]/) > depth { print substr($0, depth + 2); next }
        inside { inside = 0 }' "$E2E_TMP/tree"
}

# The window with this line reads exactly as standard input says, its children and
# everything in them.
expect_children() {
    window_tree "$1" >"$E2E_TMP/children"
    diff -u - "$E2E_TMP/children" || fail "$2 reads otherwise (- expected, + read)"
}

# The reader finds no showing object that the windows do not show: each lies on the screen
# within its window.
expect_all_seen() { # when
    "${READER[@]}" unseen "$APP_PID" >"$E2E_TMP/unseen" 2>"$E2E_TMP/reader.log" ||
        fail "$1: the reader found no program: $(cat "$E2E_TMP/reader.log")"
    [ ! -s "$E2E_TMP/unseen" ] ||
        fail "$1: the reader finds what the windows do not show:"$'\n'"$(cat "$E2E_TMP/unseen")"
}

# The board as the reader finds it: nine characters in reading order, X, O or "." for a
# cell that reads "läär", "?" for one it cannot read.
board() {
    local cells="" cell mark
    for cell in 1 2 3 4 5 6 7 8 9; do
        mark=$(sed -n "s/^    label \"Fäld $cell, [^\":]*: \(X\|O\|läär\)\" \"\"\$/\1/p" "$E2E_TMP/tree")
        case $mark in
        X | O) cells+=$mark ;;
        läär) cells+=. ;;
        *) cells+=? ;;
        esac
    done
    echo "$cells"
}

board_is() { [[ $(board) =~ ^$1$ ]]; }

# X on cell 5, O on exactly one of the others, and X to move.
centre_and_one_reply() {
    local cells
    cells=$(board)
    [[ $cells =~ ^[.O]{4}X[.O]{4}$ ]] && [ "$(tr -cd O <<<"$cells")" = O ] &&
        has_line '    status bar "Schpiler X isch am Zuug" ""'
}

# What the reader is told from now on: wait_event looks only at what comes after.
EVENTS_SEEN=0
from_now_on() { EVENTS_SEEN=$(wc -l <"$E2E_TMP/events"); }

# The reader was told this since from_now_on, as one line of the listener's log.
wait_event() {
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        grep -qFx -- "$1" <(tail -n +$((EVENTS_SEEN + 1)) "$E2E_TMP/events") && return
        sleep 0.05
    done
    fail "the reader was not told: $1"$'\n'"it was told:"$'\n'"$(tail -n +$((EVENTS_SEEN + 1)) "$E2E_TMP/events")"
}

# The reader was told since from_now_on what matches this extended regular expression.
wait_event_matching() {
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        grep -qEx -- "$1" <(tail -n +$((EVENTS_SEEN + 1)) "$E2E_TMP/events") && return
        sleep 0.05
    done
    fail "the reader was not told: $1"$'\n'"it was told:"$'\n'"$(tail -n +$((EVENTS_SEEN + 1)) "$E2E_TMP/events")"
}

# The reader was told of the name of cell 1..9 as it reads now.
wait_cell_event() {
    wait_event "object:property-change:accessible-name $(sed -n \
        "s/^    \(label \"Fäld $1, .*\"\) \"\"\$/\1/p" "$E2E_TMP/tree") in \"Tribolo\""
}

# Marks the listener's log: every event that the program sent before lies above the mark.
MARKS_WRITTEN=0
mark_events() {
    MARKS_WRITTEN=$((MARKS_WRITTEN + 1))
    echo "$APP_PID $MARKS_WRITTEN" >&4
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        grep -qx "mark $MARKS_WRITTEN" "$E2E_TMP/events" && return
        sleep 0.05
    done
    fail "the listener wrote no mark $MARKS_WRITTEN: $(cat "$E2E_TMP/listener.log")"
}

# Every event of the program between mark $1 and the last mark, in their order, is exactly
# the list on standard input; $2 says what happened in between.
expect_events_since() {
    sed -n "/^mark $1\$/,/^mark $MARKS_WRITTEN\$/p" "$E2E_TMP/events" |
        grep -v -e '^mark ' -e '^elsewhere ' >"$E2E_TMP/told" || true
    diff -u - "$E2E_TMP/told" || fail "$2: the reader was told otherwise (- expected, + told)"
}

# The cells' places, 1 to 9, as their names say them.
PLACES=("" "obe links" "obe i de Mitti" "obe rächts" links "i de Mitti" rächts "unde links"
    "unde i de Mitti" "unde rächts")

# What a reader is told of a move of mark $2 on cell $1 with status line $3 after it: the
# status line's new text, the cell's, then the move as the status bar's notification.
move_events() {
    local cell="Fäld $1, ${PLACES[$1]}: $2"
    cat <<EOF
object:property-change:accessible-name status bar "$3" in "Tribolo"
object:property-change:accessible-name label "$cell" in "Tribolo"
object:property-change:accessible-name notification "$cell. $3" in "$3"
object:state-changed:showing notification "$cell. $3" in "$3"
EOF
}

MAIN_FRAME='  frame "Tribolo" "Mit de Taschte 1 bis 9 bsezzt me d Fälder i de Läsreiefolg, vo 1 obe links bis 9 unde rächts."'
read_until "no main window on the bus" has_line "$MAIN_FRAME"
read_until "the main window does not read as at start-up" board_is '\.{9}'
expect_children "$MAIN_FRAME" "the main window" <<'EOF'
image "Tribolo" ""
label "Tribolo" ""
status bar "Schpiler X isch am Zuug" ""
label "Fäld 1, obe links: läär" ""
label "Fäld 2, obe i de Mitti: läär" ""
label "Fäld 3, obe rächts: läär" ""
label "Fäld 4, links: läär" ""
label "Fäld 5, i de Mitti: läär" ""
label "Fäld 6, rächts: läär" ""
label "Fäld 7, unde links: läär" ""
label "Fäld 8, unde i de Mitti: läär" ""
label "Fäld 9, unde rächts: läär" ""
push button "Automatische Zuug" ""
push button "Nöis Schpiil" ""
push button "Regle" ""
push button "Tschau" ""
EOF

# A click on cell 5, then the automatic move: the reader finds both marks and was told of
# the change of both cells, and each move was shown to it as a notification of the status
# bar. The busy mode of the automatic move tells it of no change of an enabled state.
# Each of these three tells the reader exactly of what changed, nothing more. The main
# window has the keyboard before, and the reader has been told so.
from_now_on
focus_window "$main"
wait_event_matching 'focus: .* in "Tribolo"'
xdotool mousemove --sync --window "$main" "$(cell_x 4)" "$(cell_y 4)"
mark_events
begin=$MARKS_WRITTEN
xdotool click 1
read_until "no X on cell 5 after the click" board_is '\.{4}X\.{4}'
mark_events
move_events 5 X "Schpiler O isch am Zuug" | expect_events_since "$begin" "the click on cell 5"
wait_cell_event 5
wait_event 'object:state-changed:showing notification "Fäld 5, i de Mitti: X. Schpiler O isch am Zuug" in "Schpiler O isch am Zuug"'
expect_all_seen "after the click on cell 5"
from_now_on
mark_events
begin=$MARKS_WRITTEN
xdotool key alt+a
read_until "no reply of the computer beside the X on cell 5, or not X to move" centre_and_one_reply
cells=$(board)
before_reply=${cells%%O*}
reply=$((${#before_reply} + 1))
mark_events
move_events "$reply" O "Schpiler X isch am Zuug" | expect_events_since "$begin" "the automatic move"
wait_cell_event "$reply"
wait_event_matching "object:state-changed:showing notification \"Fäld $reply, [^\"]*: O\. Schpiler X isch am Zuug\" in \"Schpiler X isch am Zuug\""
! tail -n +$((EVENTS_SEEN + 1)) "$E2E_TMP/events" | grep -q '^object:state-changed:sensitive' ||
    fail "the busy mode told the reader of enabled states:"$'\n'"$(tail -n +$((EVENTS_SEEN + 1)) "$E2E_TMP/events")"

# A new game empties every cell, and the reader is told so.
from_now_on
mark_events
begin=$MARKS_WRITTEN
xdotool key alt+n
read_until "marks left after a new game" board_is '\.{9}'
mark_events
announcement="Nöis Schpiil. Schpiler X isch am Zuug"
{
    for cell in $(printf '%s\n' 5 "$reply" | sort -n); do
        echo "object:property-change:accessible-name label \"Fäld $cell, ${PLACES[$cell]}: läär\" in \"Tribolo\""
    done
    echo "object:property-change:accessible-name notification \"$announcement\" in \"Schpiler X isch am Zuug\""
    echo "object:state-changed:showing notification \"$announcement\" in \"Schpiler X isch am Zuug\""
} | expect_events_since "$begin" "a new game"
wait_cell_event 5
wait_cell_event "$reply"

# The rules window reads as a frame with its caption and its texts; its two frames are
# empty labels.
xdotool key alt+r
help=$(wait_window 'Tribolo Regle')
read_until "no rules window on the bus" has_line '  frame "Tribolo Regle" ""'
expect_children '  frame "Tribolo Regle" ""' "the rules window" <<'EOF'
label "Tribolo Regle" ""
push button "OK" ""
label "" ""
label "" ""
label "Me gseet i jedem Momänt obe n underem Titel, wär jez am Zuug isch." ""
label "Me hät i jedem Momänt d Uuswaal zwüsched:" ""
label "1. Nöime n uufs Schpiilfäld klikke zum de nächscht Zuug mache," ""
label "2. Chnopf \"Automatische Zuug\" trukke n und s Program laa de bescht nöchscht Zuug la sueche," ""
label "3. Chnopf \"Nöis Schpiil\" trukke und so s aagfangne Schpiil abbräche," ""
label "4. Chnopf \"Tschau\" trukke und us em Tribolo uusschtiige." ""
label "Es gälted die normaale Tribolo Regle:" ""
label "1. Me cha nume n es läärs Fäld nöi bsezze," ""
label "2. Wäär e ganzi Zile oder e ganzi Schpalte oder e ganzi Diagonale bsezzt hät, hät gunne," ""
label "3. Wänn niemer mee cha günne, isch unentschide." ""
label "Tribolo, Version 1.00" ""
label "Chrüzli und Ringli für zwee Schpiler; de Computer verlüürt nie." ""
label "Gmacht vom Tribolo-Projekt." ""
image "Tribolo" ""
EOF
expect_all_seen "with the rules window up"
focus_window "$help"
xdotool key Return
wait_window_gone 'Tribolo Regle'
read_until "the closed rules window stays on the bus" lacks_line '  frame "Tribolo Regle" ""'

# What the reader finds in the main window with status line $1 and the board $2, nine
# characters in reading order, X, O or "." for an empty cell.
main_window_reads() {
    local cell mark
    printf '%s\n' 'image "Tribolo" ""' 'label "Tribolo" ""' "status bar \"$1\" \"\""
    for cell in 1 2 3 4 5 6 7 8 9; do
        mark=${2:cell-1:1}
        [ "$mark" != . ] || mark=läär
        echo "label \"Fäld $cell, ${PLACES[$cell]}: $mark\" \"\""
    done
    printf 'push button "%s" ""\n' "Automatische Zuug" "Nöis Schpiil" Regle Tschau
}

# X wins with the digit keys; the reader is told of each move as before, the last one
# included, and of it before the result dialog opens as an alert holding the result; the
# reader is told when it becomes the active window, as a screen reader announces it. The
# whole tree reads as the windows show it.
from_now_on
focus_window "$main"
mark_events
begin=$MARKS_WRITTEN
# The listener reads a name when it writes the event, so each key waits for the move before.
mark=X
status="Schpiler O isch am Zuug"
for key in 1 4 2 5; do
    xdotool key "$key"
    wait_event "object:state-changed:showing notification \"Fäld $key, ${PLACES[$key]}: $mark. $status\" in \"$status\""
    if [ "$mark" = X ]; then mark=O status="Schpiler X isch am Zuug"; else mark=X status="Schpiler O isch am Zuug"; fi
done
xdotool key 3
dialog=$(wait_window 'Fertig!')
read_until "no result dialog on the bus" has_line '  alert "Fertig!" ""'
expect_children '  alert "Fertig!" ""' "the result dialog" <<'EOF'
label "S Schpiil isch fertig" ""
push button "OK" ""
label "Schpiler X hät gunne!" ""
image "Tribolo" ""
EOF
wait_event 'window:activate alert "Fertig!" in "Tribolo"'
read_until "the board under the dialog reads otherwise" board_is 'XXXOO\.{4}'
wait_cell_event 3
wait_event 'object:property-change:accessible-name status bar "Schpiler X hät gunne!" in "Tribolo"'
main_window_reads "Schpiler X hät gunne!" XXXOO.... |
    expect_children "$MAIN_FRAME" "the main window under the result dialog"
expect_all_seen "with the result dialog up"
mark_events
{
    move_events 1 X "Schpiler O isch am Zuug"
    move_events 4 O "Schpiler X isch am Zuug"
    move_events 2 X "Schpiler O isch am Zuug"
    move_events 5 O "Schpiler X isch am Zuug"
    move_events 3 X "Schpiler X hät gunne!"
    echo 'object:state-changed:showing alert "Fertig!" in "Tribolo"'
} | diff -u - <(sed -n "/^mark $begin\$/,/^mark $MARKS_WRITTEN\$/p" "$E2E_TMP/events" |
    grep -E '^object:property-change:accessible-name (status bar|label "Fäld|notification)|^object:state-changed:showing (notification|alert)') ||
    fail "the winning game: the reader was told of its moves and the dialog otherwise (- expected, + told)"
close_result_dialog "$dialog"
read_until "the closed dialog stays on the bus" lacks_line '  alert "Fertig!" ""'

# A reader that takes its commands from the keys, and answers for each key later than the
# 100 ms that Qt's bridge waits for it, as a reader on a busy machine does: the game acts on
# none that the reader took, on KP_Enter (a reader's "where am I", which here would click
# the focused "Regle"), and on every other one in its order.
"${READER[@]}" keys "$E2E_TMP/keys" 0.5 KP_Enter 2>"$E2E_TMP/keys.log" &
KEYS_PID=$!
for _ in $(seq "$E2E_WAIT_STEPS"); do
    grep -qx ready "$E2E_TMP/keys" 2>/dev/null && break
    sleep 0.05
done
grep -qx ready "$E2E_TMP/keys" || fail "the reader does not take keys: $(cat "$E2E_TMP/keys.log")"
focus_window "$main"
xdotool key alt+n
read_until "marks left after a new game" board_is '\.{9}'
xdotool key 5 KP_Enter 6
for _ in $(seq "$E2E_WAIT_STEPS"); do
    grep -q '^release 6 ' "$E2E_TMP/keys" && break
    sleep 0.05
done
grep -qx "press KP_Enter taken" "$E2E_TMP/keys" && grep -q '^release 6 ' "$E2E_TMP/keys" ||
    fail "the reader was not given the keys 5, KP_Enter and 6: $(cat "$E2E_TMP/keys")"
moves_or_rules() { board_is '\.{4}XO\.{3}' || has_line '  frame "Tribolo Regle" ""'; }
read_until "no X on cell 5 and O on cell 6 after the keys 5, KP_Enter and 6" moves_or_rules
if has_line '  frame "Tribolo Regle" ""'; then
    fail "the game acted on KP_Enter, which the reader took: it opened the rules window"
fi

# Escape ends the program while the reader holds its key; nothing of a key is left at the
# end, which LeakSanitizer checks in the sanitizer build.
xdotool key Escape
wait_app_exit
echo "accessibility: passed"
