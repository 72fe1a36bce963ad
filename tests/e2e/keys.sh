#!/bin/bash
# The digit keys as a keyboard sends them: key codes through plain XTest, which the X
# server turns into what the layout makes of them, as for a user. The digit row plays the
# cells with and without Shift on layouts whose digits need no Shift (us, ch) and on those
# whose digits do (fr, cz); the keypad plays them with Num Lock on and off and never moves
# the focus; a digit held down plays once, and its repeats neither play nor beep.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
# A wait that never ends names its step before CTest's time-out ends the test without a word.
fail_after 240
TRIBOLO=$1
XPROBE=$2

# The key codes of an evdev keyboard, as Xvfb has them: the digit row's 1 to 9, and the
# keypad's 1 to 9 in the order of their digits.
ROW=(10 11 12 13 14 15 16 17 18)
PAD=(87 88 89 83 84 85 79 80 81)
SHIFT=50 ALT=64 KEY_N=57 RETURN=36

row_key() { echo "${ROW[$(($1 - 1))]}"; }
pad_key() { echo "${PAD[$(($1 - 1))]}"; }

# Alt+N, a new game; n is on the same key in every layout tried here.
new_game() {
    "$XPROBE" keys "+$ALT" "$KEY_N" "-$ALT"
    wait_board "$main" .........
}

# Presses the keys of the digits $2.. of the digit row, with Shift held if $1 is "shift".
digits() {
    local shift=$1 digit codes=()
    shift
    for digit in "$@"; do
        codes+=("$(row_key "$digit")")
    done
    if [ "$shift" = shift ]; then
        "$XPROBE" keys "+$SHIFT" "${codes[@]}" "-$SHIFT"
    else
        "$XPROBE" keys "${codes[@]}"
    fi
}

start_xvfb
start_bell_watch
start_app "$TRIBOLO"
main=$(wait_window Tribolo)
focus_window "$main"

# Each layout plays the digits 1 to 6 from a new game, and 9 down to 4, without Shift and
# with it: X and O take turns and no game ends.
for layout in us ch fr cz; do
    setxkbmap -layout "$layout"
    setxkbmap -query | grep -qE "^layout: +$layout\$" || fail "the server's layout is not $layout"
    for shift in plain shift; do
        new_game
        digits "$shift" 1 2 3 4 5 6
        wait_board "$main" XOXOXO...
        new_game
        digits "$shift" 9 8 7 6 5 4
        wait_board "$main" ...OXOXOX
    done
done
expect_bells 0 "after the digit rows of us, ch, fr and cz"

# The keypad, with Num Lock on and off, on a French layout: the keys play the cells, and a
# key on a cell already taken beeps instead of moving the focus. The focus stays on
# "Regle", where the window opened with it, so Enter opens the rules window.
for numlock in on off; do
    "$XPROBE" numlock "$numlock"
    new_game
    "$XPROBE" keys "$(pad_key 1)" "$(pad_key 2)" "$(pad_key 3)" "$(pad_key 4)" "$(pad_key 5)" \
        "$(pad_key 6)"
    wait_board "$main" XOXOXO...
    "$XPROBE" keys "$(pad_key 6)" "$(pad_key 6)" "$(pad_key 6)" "$(pad_key 4)"
    wait_bells 4
    new_game
    "$XPROBE" keys "$(pad_key 9)" "$(pad_key 8)" "$(pad_key 7)"
    wait_board "$main" ......XOX
    "$XPROBE" keys "$RETURN"
    rules=$(wait_window 'Tribolo Regle')
    focus_window "$rules"
    "$XPROBE" keys "$RETURN"
    wait_window_gone 'Tribolo Regle'
    app_running || fail "the program ended after the keypad with Num Lock $numlock"
    focus_window "$main"
    expect_bells 4 "after the keypad with Num Lock $numlock"
    kill "$BELL_PID"
    start_bell_watch
done

# A digit held down: the server repeats it, after 200 ms 40 times a second, for a second.
xset r on
xset r rate 200 40
xset q | grep -q 'auto repeat:  on' || fail "the server does not repeat keys"
for layout in us fr; do
    setxkbmap -layout "$layout"
    new_game
    "$XPROBE" keys "+$(row_key 5)"
    sleep 1
    "$XPROBE" keys "-$(row_key 5)"
    # Drawn after every repeat the program has handled.
    "$XPROBE" keys "$(row_key 1)"
    wait_board "$main" O...X....
    expect_bells 0 "after 5 held down on $layout"
    # Pressed anew, the key is a new press on a taken cell.
    "$XPROBE" keys "$(row_key 5)" "$(row_key 2)"
    wait_board "$main" OX..X....
    expect_bells 1 "after 5 pressed again on $layout"
    kill "$BELL_PID"
    start_bell_watch
done

quit_with_escape "$main"
echo "keys: passed"
