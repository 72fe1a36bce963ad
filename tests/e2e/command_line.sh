#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command line of the real binary, as Debian's games answer it: --help and --version
# print and exit 0 also without a display; an unknown option or an argument is refused in
# one line with exit status 1; Qt's own options reach Qt. Without a display, or without the
# platform plugin asked for, one line and exit status 1 in place of an abort; with a
# platform that opens the display after one that is missing, Qt's own message.
# Usage: command_line.sh TRIBOLO VERSION
set -euo pipefail
source "$(dirname "$0")/lib.sh"
TRIBOLO=$1
VERSION=$2

# Runs the program with no display at hand; leaves its exit status in $status and its
# streams in $E2E_TMP/out and $E2E_TMP/err.
run() {
    status=0
    (cd "$E2E_TMP" && ulimit -c unlimited &&
        env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE "$@" \
            >"$E2E_TMP/out" 2>"$E2E_TMP/err") || status=$?
}
streams() { echo "stdout: $(cat "$E2E_TMP/out")"$'\n'"stderr: $(cat "$E2E_TMP/err")"; }

# Exit status 0, the usage or the version on stdout, nothing on stderr.
usage_lines=(
    "Usage: tribolo [OPTION...]"
    "  -h, --help       show this help and exit"
    "  -v, --version    show the version and exit"
)
for args in --help -h "--version" -v \
    "-platform xcb -display :0 --platform offscreen -style Fusion -style=Fusion -reverse --reverse -geometry 100x100+0+0 -qwindowgeometry +5+5 -qwindowtitle T -qwindowicon I -session S -name N --help"; do
    read -r -a words <<<"$args"
    run "$TRIBOLO" "${words[@]}"
    [ "$status" = 0 ] || fail "tribolo $args: exit status $status"$'\n'"$(streams)"
    [ ! -s "$E2E_TMP/err" ] || fail "tribolo $args wrote to stderr"$'\n'"$(streams)"
    if [ "$args" = --version ] || [ "$args" = -v ]; then
        [ "$(cat "$E2E_TMP/out")" = "tribolo $VERSION" ] || fail "tribolo $args"$'\n'"$(streams)"
    else
        for line in "${usage_lines[@]}"; do
            grep -qxF -- "$line" "$E2E_TMP/out" || fail "tribolo $args: no \"$line\""$'\n'"$(streams)"
        done
    fi
done

# Exit status 1, nothing on stdout, one line on stderr saying what was refused or failed
# (a regular expression after "tribolo: "), and no core dumped.
refused() { # what the line says, then the command
    local named=$1
    shift
    run "$@"
    [ "$status" = 1 ] || fail "$*: exit status $status, not 1"$'\n'"$(streams)"
    [ ! -s "$E2E_TMP/out" ] || fail "$*: wrote to stdout"$'\n'"$(streams)"
    [ "$(wc -l <"$E2E_TMP/err")" = 1 ] || fail "$*: not one line on stderr"$'\n'"$(streams)"
    grep -q "^tribolo: .*$named" "$E2E_TMP/err" ||
        fail "$*: the line does not say: $named"$'\n'"$(streams)"
    compgen -G "$E2E_TMP/core*" >/dev/null && fail "$*: a core file was written"
    return 0
}
refused "unknown option '--bogus'" "$TRIBOLO" --bogus
refused "unknown option '-x'" "$TRIBOLO" -x --help
refused "unexpected argument 'game.txt'" "$TRIBOLO" game.txt
refused "unexpected argument '-'" "$TRIBOLO" -
refused "unexpected argument ''" "$TRIBOLO" ''
refused "option '-style' needs a value" "$TRIBOLO" -reverse -style
refused "unknown option '--platform=xcb'" "$TRIBOLO" --platform=xcb
refused 'cannot open a display with the Qt platform "xcb"$' "$TRIBOLO"
refused 'cannot open a display with the Qt platform "xcb"$' "$TRIBOLO" -display :4242
refused 'no Qt platform plugin "nosuch"$' env QT_QPA_PLATFORM=nosuch "$TRIBOLO"
refused 'no Qt platform plugin "nosuch"$' "$TRIBOLO" -platform nosuch
# Of several platforms, each tried in turn, the line names the last. A runtime folder of
# its own, where Wayland's library looks for the compositor's socket.
mkdir -m 700 "$E2E_TMP/runtime"
runtime=XDG_RUNTIME_DIR=$E2E_TMP/runtime
refused 'cannot open a display with the Qt platform "xcb"$' env "$runtime" QT_QPA_PLATFORM='wayland;xcb' "$TRIBOLO"
refused 'cannot open a display with the Qt platform "xcb"$' env QT_QPA_PLATFORM='nosuch;xcb' "$TRIBOLO"
refused 'cannot open a display with the Qt platform "wayland"$' env "$runtime" "$TRIBOLO" -platform 'xcb;wayland'

# Qt's own options reach Qt: the display named on the command line only, and the instance
# name in the window's class as the X server keeps it.
start_xvfb
display=$DISPLAY
start_app env -u DISPLAY "$TRIBOLO" -display "$display" -name tribolo-options -style Fusion \
    -reverse
main=$(wait_window Tribolo)
class=$(xprop -id "$main" WM_CLASS)
[[ "$class" == *'"tribolo-options"'* ]] || fail "-name did not reach Qt: $class"
quit_with_escape "$main"
[ ! -s "$E2E_TMP/app.log" ] || ! grep -q '^tribolo:' "$E2E_TMP/app.log" ||
    fail "the game refused Qt's options: $(cat "$E2E_TMP/app.log")"

# A start that succeeds gives Qt's own messages as Qt wrote them: the platform plugin that
# is missing, before the one that opened the display.
start_app env QT_QPA_PLATFORM='nosuch;xcb' "$TRIBOLO"
main=$(wait_window Tribolo)
quit_with_escape "$main"
grep -qxF 'qt.qpa.plugin: Could not find the Qt platform plugin "nosuch" in ""' "$E2E_TMP/app.log" ||
    fail "QT_QPA_PLATFORM='nosuch;xcb': Qt's message about \"nosuch\" is missing: $(cat "$E2E_TMP/app.log")"
! grep -q '^tribolo:' "$E2E_TMP/app.log" ||
    fail "QT_QPA_PLATFORM='nosuch;xcb': the game refused to start: $(cat "$E2E_TMP/app.log")"
echo "command line: help, version, refusals, Qt's options and messages as they must be"
