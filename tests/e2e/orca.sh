#!/bin/bash
# The game as a blind player hears it: Debian's screen reader Orca, speaking through
# speech-dispatcher, with a window manager, in a desktop session of the test's own, and a
# player who only types. Orca's own log of what it speaks is the judge: the window is
# announced at start; 5 speaks X and its place, Alt+A the computer's O and its place; a
# won game speaks the win and a drawn one "Unentschide!", first as the move, then with the
# result dialog's texts before its OK button; Enter closes the dialog and the main window
# is announced again; the status-bar command reads the status line.
set -euo pipefail
TRIBOLO=$1
# The session bus of the desktop session; it ends with the test.
if [ -z "${TRIBOLO_TEST_SESSION:-}" ]; then
    TRIBOLO_TEST_SESSION=1 exec dbus-run-session -- "$BASH" "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
READER=(/usr/bin/python3 "$(dirname "$0")/atspi_reader.py")
PIDS=()

orca_cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
    local pid
    for pid in "${PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    e2e_cleanup
}
trap orca_cleanup EXIT

# Nothing of the machine's user is read or written: home, runtime folder and settings of
# the session's own.
# Orca speaks its own words, such as the role names, in English.
export LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE=
export HOME=$E2E_TMP/home XDG_RUNTIME_DIR=$E2E_TMP/runtime XDG_CONFIG_HOME=$E2E_TMP/config \
    XDG_DATA_HOME=$E2E_TMP/data XDG_CACHE_HOME=$E2E_TMP/cache GSETTINGS_BACKEND=memory
mkdir -p "$HOME" "$XDG_CONFIG_HOME/speech-dispatcher/modules" "$XDG_DATA_HOME" \
    "$XDG_CACHE_HOME" "$E2E_TMP/orca"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# speech-dispatcher's output module writes each utterance to a file instead of a sound
# card, which the test machine lacks.
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<EOF
AddModule "utterances" "sd_generic" "utterances.conf"
DefaultModule utterances
LanguageDefaultModule "en" "utterances"
AudioOutputMethod "alsa"
AudioALSADevice "null"
EOF
cat >"$XDG_CONFIG_HOME/speech-dispatcher/modules/utterances.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >>$E2E_TMP/utterances"
AddVoice "en" "MALE1" "utterances"
EOF

# Orca logs each utterance as "SPEECH OUTPUT: '...'" with the time; its own option for
# the log writes it in large blocks, so Orca's customizations of the session open it with
# a line each.
LOG=$E2E_TMP/orca.log
cat >"$E2E_TMP/orca/orca-customizations.py" <<EOF
import orca.debug
orca.debug.debugLevel = orca.debug.LEVEL_INFO
orca.debug.debugFile = open("$LOG", "a", buffering=1, encoding="utf-8")
EOF
touch "$LOG"

start_xvfb
openbox >"$E2E_TMP/openbox.log" 2>&1 &
PIDS+=($!)
/usr/libexec/at-spi-bus-launcher >"$E2E_TMP/launcher.log" 2>&1 &
PIDS+=($!)
"${READER[@]}" enable || fail "no accessibility bus: $(cat "$E2E_TMP/launcher.log")"
speech-dispatcher --run-single --timeout 0 >"$E2E_TMP/speechd.log" 2>&1 &
PIDS+=($!)
orca --user-prefs "$E2E_TMP/orca" >"$E2E_TMP/orca.out" 2>&1 &
PIDS+=($!)

# Orca on two busy cores may take its time; the waits give it a minute.
SPEECH_WAIT_STEPS=1200
SPOKEN=0 # utterances of the log that have been waited for

# The utterances so far, one a line, without the voice that Orca logs after each.
speech() {
    sed -n "s/^[0-9:.]* - SPEECH OUTPUT: '\(.*\)'\( voice=[^{]*\)\? \?{[^}]*}\$/\1/p" "$LOG"
}

# Waits until Orca, after the last utterance waited for, speaks one that matches the
# extended regular expression as a whole; the utterances up to it count as heard.
hear() {
    local line
    for _ in $(seq "$SPEECH_WAIT_STEPS"); do
        line=$(speech | tail -n +$((SPOKEN + 1)) | grep -n -x -E -m1 -- "$1" | cut -d: -f1 || true)
        if [ -n "$line" ]; then
            SPOKEN=$((SPOKEN + line))
            return
        fi
        sleep 0.05
    done
    fail "Orca did not say: $1"$'\n'"it said:"$'\n'"$(speech | tail -n +$((SPOKEN + 1)))"
}

# What Orca has said since the last utterance waited for.
said_since() { speech | tail -n +$((SPOKEN + 1)); }

hear "Screen reader on\\."
for _ in $(seq "$E2E_WAIT_STEPS"); do
    grep -qx "Screen reader on." "$E2E_TMP/utterances" 2>/dev/null && break
    sleep 0.05
done
grep -qx "Screen reader on." "$E2E_TMP/utterances" ||
    fail "speech-dispatcher spoke nothing: $(cat "$E2E_TMP/speechd.log")"

start_app "$TRIBOLO"
hear "Tribolo frame\\."
hear "Regle push button\\."

# A move by key and the computer's reply.
xdotool key 5
hear "Fäld 5, i de Mitti: X\\. Schpiler O isch am Zuug\\."
xdotool key alt+a
hear "Fäld [1-9], [^:]+: O\\. Schpiler X isch am Zuug\\."

# The status-bar command: Orca's key (KP_Insert in the desktop layout) with KP_Enter,
# twice in a row; a pair that Orca takes for two single presses reads the title instead.
for attempt in 1 2 3 4 5; do
    xdotool key KP_Insert+KP_Enter KP_Insert+KP_Enter
    if (for _ in $(seq 200); do
        said_since | grep -qx "Schpiler X isch am Zuug statusbar\\." && exit 0
        sleep 0.05
    done; exit 1); then
        hear "Schpiler X isch am Zuug statusbar\\."
        break
    fi
    [ "$attempt" -lt 5 ] || fail "the status-bar command did not read the status line:"$'\n'"$(said_since)"
done

# A new game, and X wins with the digit keys, one key after the other is heard.
xdotool key alt+n
hear "Nöis Schpiil\\. Schpiler X isch am Zuug\\."
xdotool key 1
hear "Fäld 1, obe links: X\\. Schpiler O isch am Zuug\\."
xdotool key 4
hear "Fäld 4, links: O\\. Schpiler X isch am Zuug\\."
xdotool key 2
hear "Fäld 2, obe i de Mitti: X\\. Schpiler O isch am Zuug\\."
xdotool key 5
hear "Fäld 5, i de Mitti: O\\. Schpiler X isch am Zuug\\."
xdotool key 3
hear "Fäld 3, obe rächts: X\\. Schpiler X hät gunne!"
# The dialog with its title and its result, then its OK button.
hear "alert Fertig!"
hear "S Schpiil isch fertig Schpiler X hät gunne!"
hear "OK push button\\."
xdotool key Return
hear "Tribolo frame\\."

# The computer plays both sides of a new game, which ends drawn.
xdotool key alt+n
hear "Nöis Schpiil\\. Schpiler X isch am Zuug\\."
for move in 1 2 3 4 5 6 7 8 9; do
    mark=X
    [ $((move % 2)) -eq 1 ] || mark=O
    xdotool key alt+a
    hear "Fäld [1-9], [^:]+: $mark\\. (Schpiler [XO] isch am Zuug\\.|Unentschide!)"
    if speech | sed -n "${SPOKEN}p" | grep -q "Unentschide!\$"; then
        break
    fi
    [ "$move" -lt 9 ] || fail "no draw after nine automatic moves"
done
[ "$move" -ge 8 ] || fail "the computer ended the game after $move moves"
hear "alert Fertig!"
hear "S Schpiil isch fertig Unentschide!"
hear "OK push button\\."
xdotool key Return
hear "Tribolo frame\\."

xdotool key Escape
wait_app_exit
echo "orca: passed"
