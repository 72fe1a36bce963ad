# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the tests and benchmarks that listen to Orca, Debian's screen reader: a desktop
# session of their own with a window manager, the accessibility bus, speech-dispatcher
# writing each utterance to a file, and Orca logging what it speaks. Sourced first thing by
# bash scripts that set `set -euo pipefail`: runs the calling script again inside that
# session, where it starts everything and waits until Orca has spoken.

# Orca ends at once when it finds another Orca of the same user on the machine (it looks in
# /proc). The session runs in a PID namespace of its own, with a /proc of its own, where no
# other Orca is seen: neither a run beside it nor the user's own screen reader stops it, and
# it never waits for them. Root creates one directly; anyone else, and root where it may
# not (as in some containers), in a user namespace of their own, as its root. When the
# session ends, the kernel ends whatever is left in it.
if [ -z "${TRIBOLO_ORCA_SESSION:-}" ]; then
    # Every wait gives up by this deadline, a minute before CTest's time-out, with time to
    # say what it waited for and to end the session.
    if [ -n "${TRIBOLO_TEST_TIMEOUT:-}" ]; then
        export ORCA_DEADLINE=$((EPOCHSECONDS + TRIBOLO_TEST_TIMEOUT - 60))
    fi
    namespaces=(--pid --fork --mount-proc)
    if ! error=$(unshare "${namespaces[@]}" true 2>&1); then
        namespaces=(--user --map-root-user "${namespaces[@]}")
        if ! error+="; as a user namespace's root: "$(unshare "${namespaces[@]}" true 2>&1); then
            echo "FAIL: no PID namespace of its own for the screen reader's session: $error" >&2
            exit 1
        fi
    fi
    # The namespace's first process, which takes over the services whose parents have
    # ended, is a shell; the session bus of the desktop session ends with the script. The
    # namespace ends with this process, whatever ends it.
    TRIBOLO_ORCA_SESSION=1 exec unshare "${namespaces[@]}" --kill-child -- "$BASH" -c \
        'dbus-run-session -- "$BASH" "$@"; exit $?' session "$0" "$@"
fi
ORCA_DEADLINE=${ORCA_DEADLINE:-}
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# lib.sh's own waits, here only for Xvfb's start, end after some 60 s.
E2E_WAIT_STEPS=1200
READER=(/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/atspi_reader.py")
PIDS=()

# Ends the processes of the session: asks them to, and kills those that have not ended
# 10 s later. Orca, asked to end after a failed wait, has been seen to hang.
end_processes() {
    kill "$@" 2>/dev/null || true
    sleep 10 &
    local timer=$! pid
    for pid in "$@"; do
        kill -0 "$timer" 2>/dev/null && wait -n "$pid" "$timer" 2>/dev/null || true
        kill -0 "$timer" 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    kill "$timer" 2>/dev/null || true
    wait "$timer" 2>/dev/null || true
}

orca_cleanup() {
    end_processes ${APP_PID:+"$APP_PID"} "${PIDS[@]}"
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
# Orca tells a key pressed twice from two presses by the time between them as it handles
# them, which a busy machine stretches: in the session, a key pressed again counts as the
# next press of a series however long Orca took, so that its double-press commands are
# given by pressing twice, and never by luck.
LOG=$E2E_TMP/orca.log
cat >"$E2E_TMP/orca/orca-customizations.py" <<EOF
import orca.debug
import orca.settings
orca.debug.debugLevel = orca.debug.LEVEL_INFO
orca.debug.debugFile = open("$LOG", "a", buffering=1, encoding="utf-8")
orca.settings.doubleClickTimeout = 86400
EOF
touch "$LOG"

# The time, in seconds since the epoch, at which a wait of at most $1 seconds that starts
# now gives up: then, or at the session's deadline if that comes first.
give_up_at() {
    local at=$((EPOCHSECONDS + $1))
    [ -z "$ORCA_DEADLINE" ] || [ "$at" -le "$ORCA_DEADLINE" ] || at=$ORCA_DEADLINE
    echo "$at"
}

# Runs the command until it succeeds, every 0.05 s for at most $1 seconds and not past the
# session's deadline; fails if it never did. WAITED says for how long it was run, and
# WHEN_UP, if the deadline ended it, says so.
WAITED=0
WHEN_UP=
within() { # seconds, command...
    local start=$EPOCHSECONDS end
    end=$(give_up_at "$1")
    until "${@:2}"; do
        WAITED=$((EPOCHSECONDS - start))
        if [ "$EPOCHSECONDS" -ge "$end" ]; then
            [ "$end" != "$ORCA_DEADLINE" ] || WHEN_UP=", when the test's time was up"
            return 1
        fi
        sleep 0.05
    done
    WAITED=$((EPOCHSECONDS - start))
}

start_xvfb
openbox >"$E2E_TMP/openbox.log" 2>&1 &
PIDS+=($!)
/usr/libexec/at-spi-bus-launcher >"$E2E_TMP/launcher.log" 2>&1 &
PIDS+=($!)
"${READER[@]}" enable $(($(give_up_at 60) - EPOCHSECONDS)) ||
    fail "no accessibility bus: $(cat "$E2E_TMP/launcher.log")"
speech-dispatcher --run-single --timeout 0 >"$E2E_TMP/speechd.log" 2>&1 &
PIDS+=($!)
orca --user-prefs "$E2E_TMP/orca" >"$E2E_TMP/orca.out" 2>&1 &
PIDS+=($!)

SPOKEN=0 # utterances of the log that have been waited for

# The utterances so far, one a line, without the voice that Orca logs after each (a
# dictionary, one with dictionaries in it from Orca 48 on) and without a full stop at the
# end, which Orca 48 no longer adds.
speech() {
    grep -a -F ' - SPEECH OUTPUT: ' "$LOG" |
        sed -n "s/^[0-9:.]* - SPEECH OUTPUT: '\(.*\)'\( voice=[^{]*\)\? \?{.*}\$/\1/p" |
        sed 's/\.$//'
}

# What Orca has said since the last utterance waited for.
said_since() { speech | tail -n +$((SPOKEN + 1)); }

# Whether Orca, after the last utterance waited for, has spoken one that matches the
# extended regular expression as a whole; the utterances up to it then count as heard.
heard() {
    local line
    line=$(said_since | grep -n -x -E -m1 -- "$1" | cut -d: -f1 || true)
    [ -n "$line" ] && SPOKEN=$((SPOKEN + line))
}

# Waits until Orca has said what heard looks for. Orca on two busy cores may take its time:
# the wait gives it a minute, or $2 seconds.
hear() {
    within "${2:-60}" heard "$1" ||
        fail "Orca did not say in $WAITED s$WHEN_UP: $1"$'\n'"it said:"$'\n'"$(said_since)"$'\n'"its output:"$'\n'"$(tail -n 20 "$E2E_TMP/orca.out")"
}

spoke() { grep -qx -- "$1" "$E2E_TMP/utterances" 2>/dev/null; }

# Orca's start, its Python and its scripts loaded, may take longer.
hear "Screen reader on" 120
within 60 spoke "Screen reader on." ||
    fail "speech-dispatcher spoke nothing in $WAITED s$WHEN_UP: $(cat "$E2E_TMP/speechd.log")"
