#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The digit keys as a keyboard sends them: key codes through plain XTest, which the X
# server turns into what the layout makes of them, as for a user. The digit row plays the
# cells with and without Shift on layouts whose digits need no Shift (us, ch) and on those
# whose digits do (fr, cz), also in the second layout of two, after a first one that has
# other digits on those keys (Programmer Dvorak); the keypad plays them with Num Lock on
# and off and never moves the focus; a digit held down plays once, and its repeats neither
# play nor beep.
#
# Each run of keys ends with a click on a cell: the program handles its input in order, so
# once the click's mark shows, every key before it has been handled and drawn, and the board
# is what the keys made of it. A reading with a mark that the board expected does not have
# fails at once.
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

# Clicks cell $2 after the keys sent to a new game, and checks the board then shows $1, the
# click's mark included; $3 says after what.
expect_played() {
    local expected=$1 cell=$2 seen= i
    click_in "$main" "$(cell_x "$cell")" "$(cell_y "$cell")"
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        seen=$(board "$main" 2>/dev/null || true)
        if [ "${#seen}" = 9 ]; then
            for i in 0 1 2 3 4 5 6 7 8; do
                [ "${seen:i:1}" = . ] || [ "${seen:i:1}" = "${expected:i:1}" ] ||
                    fail "$3: the board shows \"$seen\", not \"$expected\""
            done
            if [ "${seen:cell:1}" != . ]; then
                [ "$seen" = "$expected" ] ||
                    fail "$3: the board shows \"$seen\", not \"$expected\", once the click on cell $((cell + 1)) has been played"
                return 0
            fi
        fi
        app_running || fail "$3: the program ended with the board at \"$seen\", not \"$expected\""
        sleep 0.05
    done
    fail "$3: the click on cell $((cell + 1)) was not played; the board shows \"$seen\", not \"$expected\""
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
# A first mark, by a click: the first new game then clears a board that is not empty, and
# its wait shows that the program has taken Alt+N before the digits come.
click_in "$main" "$(cell_x 4)" "$(cell_y 4)"
wait_board "$main" ....X....

# Each layout plays the digits 1 to 6 from a new game, and 9 down to 4, without Shift and
# with it, and the click X's fourth mark: X and O take turns and no game ends. A layout is
# the layouts given to setxkbmap, their variants and the group made the active one: French
# after Programmer Dvorak, whose digit row types other digits with Shift (7 on the key of
# 2) and none without. That one comes right after the layout the server starts with, so
# that the layouts after it would not play as it does.
for layout in us::0 us,fr:dvp,:1 ch::0 fr::0 cz::0; do
    IFS=: read -r layouts variants group <<<"$layout"
    setxkbmap -layout "$layouts" -variant "$variants"
    setxkbmap -query | grep -qE "^layout: +$layouts\$" || fail "the server's layout is not $layouts"
    "$XPROBE" group "$group" || fail "layout group $group of $layouts is not the active one"
    for shift in plain shift; do
        new_game
        digits "$shift" 1 2 3 4 5 6
        expect_played XOXOXO.X. 7 "1 to 6 ($shift) on $layout"
        new_game
        digits "$shift" 9 8 7 6 5 4
        expect_played .X.OXOXOX 1 "9 to 4 ($shift) on $layout"
    done
done
expect_bells 0 "after the digit rows of us, fr after Programmer Dvorak, ch, fr and cz"
setxkbmap -layout fr -variant ''

# The keypad, with Num Lock on and off, on a French layout: the keys play the cells, and a
# key on a cell already taken beeps instead of moving the focus. The focus stays on
# "Regle", where the window opened with it, so Enter opens the rules window.
for numlock in on off; do
    "$XPROBE" numlock "$numlock"
    new_game
    "$XPROBE" keys "$(pad_key 1)" "$(pad_key 2)" "$(pad_key 3)" "$(pad_key 4)" "$(pad_key 5)" \
        "$(pad_key 6)"
    expect_played XOXOXO.X. 7 "the keypad's 1 to 6 with Num Lock $numlock"
    "$XPROBE" keys "$(pad_key 6)" "$(pad_key 6)" "$(pad_key 6)" "$(pad_key 4)"
    expect_played XOXOXOOX. 6 "the keypad's 6 and 4 on taken cells with Num Lock $numlock"
    expect_bells 4 "after the keypad's 6 and 4 on taken cells with Num Lock $numlock"
    new_game
    "$XPROBE" keys "$(pad_key 9)" "$(pad_key 8)" "$(pad_key 7)"
    expect_played ...O..XOX 3 "the keypad's 9 to 7 with Num Lock $numlock"
    # Each other control that Enter could click changes the board or ends the program.
    "$XPROBE" keys "$RETURN"
    rules=
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        rules=$(xdotool search --onlyvisible --name '^Tribolo Regle$' 2>/dev/null | head -n1 || true)
        [ -n "$rules" ] && break
        app_running || fail "Enter after the keypad with Num Lock $numlock ended the program"
        seen=$(board "$main" 2>/dev/null || true)
        [ "$seen" = ...O..XOX ] ||
            fail "Enter after the keypad with Num Lock $numlock changed the board to \"$seen\": the focus has left \"Regle\""
        sleep 0.05
    done
    [ -n "$rules" ] || fail "Enter after the keypad with Num Lock $numlock opened no rules window"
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
    expect_played O...X.... 0 "5 held down on $layout"
    expect_bells 0 "after 5 held down on $layout"
    # Pressed anew, the key is a new press on a taken cell.
    "$XPROBE" keys "$(row_key 5)" "$(row_key 2)"
    expect_played OX..X...O 8 "5 pressed again, then 2, on $layout"
    expect_bells 1 "after 5 pressed again on $layout"
    kill "$BELL_PID"
    start_bell_watch
done

quit_with_escape "$main"
echo "keys: passed"
