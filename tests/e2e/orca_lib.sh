# Shared by the tests and benchmarks that listen to Orca, Debian's screen reader: a desktop
# session of their own with a window manager, the accessibility bus, speech-dispatcher
# writing each utterance to a file, and Orca logging what it speaks. Sourced, after the
# caller has re-run itself under dbus-run-session, by bash scripts that set
# `set -euo pipefail`; starts everything, then waits until Orca has spoken.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
READER=(/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/atspi_reader.py")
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

# Orca runs once per user: it ends at once when it finds another Orca of the same user,
# whatever its session. The sessions of the tests and benchmarks wait for each other; the
# lock goes with this script, and none of the programs it starts holds it.
exec {ORCA_LOCK}>"${TMPDIR:-/tmp}/tribolo-orca-$(id -u).lock"
flock "$ORCA_LOCK"

start_xvfb
openbox >"$E2E_TMP/openbox.log" 2>&1 {ORCA_LOCK}>&- &
PIDS+=($!)
/usr/libexec/at-spi-bus-launcher >"$E2E_TMP/launcher.log" 2>&1 {ORCA_LOCK}>&- &
PIDS+=($!)
"${READER[@]}" enable || fail "no accessibility bus: $(cat "$E2E_TMP/launcher.log")"
speech-dispatcher --run-single --timeout 0 >"$E2E_TMP/speechd.log" 2>&1 {ORCA_LOCK}>&- &
PIDS+=($!)
orca --user-prefs "$E2E_TMP/orca" >"$E2E_TMP/orca.out" 2>&1 {ORCA_LOCK}>&- &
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
    fail "Orca did not say: $1"$'\n'"it said:"$'\n'"$(speech | tail -n +$((SPOKEN + 1)))"$'\n'"its output:"$'\n'"$(tail -n 20 "$E2E_TMP/orca.out")"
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

