#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The windows as users set up their desktops, one setting to a test, each on an X server of
# its own: a dark palette the way KDE (kdeglobals) and GNOME (GTK's Adwaita:dark through
# Qt's GTK platform theme) set it, twice the pixels (QT_SCALE_FACTOR=2), large text
# (Xft.dpi: 120), qt6ct's platform theme with a 12 pt font, the Windows style named with
# -style, the Adwaita and Adwaita-Dark styles named in QT_STYLE_OVERRIDE, and a machine
# without Liberation Sans. The setting is the third argument.
#
# Every window is measured at the X server for what these settings endanger: no text cut
# at an edge of its label or inside the frame of its button (a window that cuts one is
# written to the folder given as the fifth argument); the marks, the grid, the status line
# and the titles at least 4.5:1 against the window (WCAG's formula); the focus mark on the
# yellow program picture at least 3:1 against the yellow; the X, O and prohibition
# pointers at least 3:1 against the window, as large beside the board as at 96 dpi (32
# pixels to the pixel), hot spot in the centre and crisp; the program picture crisp, the
# same picture as at 96 dpi. A style named must change the look. The board is read as the
# other tests read it.
#
# The measures are taken once the window has drawn what they measure: the main window's
# board, status line, titles and picture once a digit's mark shows, which it draws after its
# first picture; its focus mark once the mark of a digit pressed after the Tab shows; the
# pointer and the rules window's after two presses of a taken cell's digit or clicks on it,
# each answered by a bell, the second sent once the first has rung; the result dialog's
# once its picture shows. A measure short of
# its mark then fails at once, with what it read. The focus marks of the dialog and the
# rules window, which a click elsewhere would take away, are waited for.
#
# qt6ct-to-dark and qt6ct-to-light change qt6ct's colour scheme while the game runs, which
# its platform theme follows at once: the main window is measured before and after, the
# change made with the custom pointer up over a cell and the focus on the program picture,
# and the dialogs opened after it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
TRIBOLO=$1
XPROBE=$2
SETTING=$3
PICTURES=$4
# Where a window whose text is cut is written as the server showed it.
OUT=$5
# With TRIBOLO_SETTINGS_REPORT=1 a measure that fails is told and the test goes on, to
# measure a build that fails several; each wait then gives up after 5 s.
REPORT=${TRIBOLO_SETTINGS_REPORT:-}
[ -z "$REPORT" ] || E2E_WAIT_STEPS=100
# A wait that never ends names its step before CTest's time-out ends the test without a word.
[ -n "$REPORT" ] || fail_after 240
short_of() {
    if [ -n "$REPORT" ]; then
        echo "SHORT: $*"
    else
        fail "$*"
    fi
}
mkdir -p "$OUT"
rm -f "$OUT/$SETTING"-*.png

# Key codes of an evdev keyboard: the digit row's 1 to 9, Tab, Return, Escape, Alt, r.
ROW=(10 11 12 13 14 15 16 17 18)
TAB=23 RETURN=36 ESCAPE=9 ALT=64 KEY_R=27

home=$E2E_TMP/home
config=$home/.config
mkdir -p "$config" "$E2E_TMP/runtime"
chmod 700 "$E2E_TMP/runtime"

# What the game is started with besides an empty home: the setting's variables and options.
settings=()
options=()
# Device pixels to the logical pixel.
scale=1
# The Fusion look at 96 dpi, to tell a style the user named from it.
other_style=
# Room for the windows at twice their size.
start_xvfb -dpi 96 -screen 0 2560x2048x24
case "$SETTING" in
kde-dark)
    # Breeze Dark's colours, as KDE writes them.
    cat >"$config/kdeglobals" <<'COLOURS'
[Colors:Window]
BackgroundNormal=32,35,38
ForegroundNormal=252,252,252
[Colors:View]
BackgroundNormal=20,22,24
ForegroundNormal=252,252,252
[Colors:Button]
BackgroundNormal=41,44,48
ForegroundNormal=252,252,252
[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=252,252,252
[Colors:Tooltip]
BackgroundNormal=41,44,48
ForegroundNormal=252,252,252
COLOURS
    settings=(XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5)
    ;;
gtk-dark)
    # GTK's accessibility bridge, which the theme's GTK would start beside the program's
    # own, keeps what it allocated to the end: the sanitizer build would count it.
    settings=(QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark NO_AT_BRIDGE=1)
    ;;
scale-2)
    settings=(QT_SCALE_FACTOR=2)
    scale=2
    ;;
dpi-120)
    echo 'Xft.dpi: 120' | xrdb -merge
    scale=1.25
    ;;
qt6ct-12pt)
    mkdir -p "$config/qt6ct"
    cat >"$config/qt6ct/qt6ct.conf" <<'QT6CT'
[Appearance]
custom_palette=false
standard_dialogs=default
style=Fusion

[Fonts]
fixed="DejaVu Sans Mono,12,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
general="DejaVu Sans,12,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
QT6CT
    settings=(QT_QPA_PLATFORMTHEME=qt6ct)
    ;;
qt6ct-to-dark | qt6ct-to-light)
    # A light and a dark scheme that qt6ct brings, Window the eleventh colour of each.
    if [ "$SETTING" = qt6ct-to-dark ]; then
        scheme=simple later_scheme=darker
    else
        scheme=darker later_scheme=simple
    fi
    later_surface=$(sed -n 's/^active_colors=//p' "/usr/share/qt6ct/colors/$later_scheme.conf" |
        cut -d, -f11 | sed 's/ *#ff/#/')
    [[ "$later_surface" =~ ^#[0-9a-f]{6}$ ]] || fail "no window colour in $later_scheme.conf"
    mkdir -p "$config/qt6ct"
    # Written whole and renamed, as qt6ct's own settings dialog saves it.
    use_scheme() {
        cat >"$config/qt6ct/qt6ct.conf.new" <<QT6CT
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/$1.conf
custom_palette=true
standard_dialogs=default
style=Fusion
QT6CT
        mv "$config/qt6ct/qt6ct.conf.new" "$config/qt6ct/qt6ct.conf"
    }
    use_scheme "$scheme"
    settings=(QT_QPA_PLATFORMTHEME=qt6ct)
    ;;
style-windows)
    options=(-style windows)
    other_style=1
    ;;
adwaita)
    settings=(QT_STYLE_OVERRIDE=Adwaita)
    other_style=1
    ;;
adwaita-dark)
    settings=(QT_STYLE_OVERRIDE=Adwaita-Dark)
    other_style=1
    ;;
no-liberation)
    # fontconfig with Debian's rules but only the DejaVu and URW fonts.
    cat >"$E2E_TMP/fonts.conf" <<FONTS
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <dir>/usr/share/fonts/opentype/urw-base35</dir>
  <cachedir>$E2E_TMP/fontconfig</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
FONTS
    settings=(FONTCONFIG_FILE="$E2E_TMP/fonts.conf")
    FONTCONFIG_FILE="$E2E_TMP/fonts.conf" fc-list --format '%{family}\n' | grep -q Liberation &&
        fail "the fonts still hold Liberation Sans"
    ;;
*) fail "unknown setting $SETTING" ;;
esac
xdotool mousemove --sync 2559 2047

# The sanitizers' settings of the sanitizer build pass, as in the other look tests.
passed=()
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    [ -n "${!name:-}" ] && passed+=("$name=${!name}")
done
run_game() {
    start_app env -i PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$DISPLAY" HOME="$home" \
        XDG_CONFIG_HOME="$config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$E2E_TMP/runtime" \
        QT_QPA_PLATFORM=xcb "${passed[@]}" "$@"
}

# A length in logical pixels as device pixels, rounded down.
device() { awk -v n="$1" -v s="$scale" 'BEGIN { printf "%d", n * s }'; }

# Fails unless every control "KIND,X,Y,W,H" $2.. of window $1 shows its text whole: KIND
# is "label", "wrapped" for a label that wraps its text, or "button".
expect_whole() {
    local window=$1 seen
    shift
    # A window not painted yet would show no text to cut.
    "$XPROBE" snap "$window" "$E2E_TMP/settled.png" || fail "window $window does not settle"
    seen=$("$XPROBE" cut "$window" "$scale" "$@") || fail "cannot read window $window"
    local words=($seen) i
    for i in "${!words[@]}"; do
        if [ "${words[$i]}" != whole ]; then
            "$XPROBE" snap "$window" "$OUT/$SETTING-$window.png" || true
            short_of "$SETTING: the text of ${*:$((i + 1)):1} is cut; the window is in $OUT/$SETTING-$window.png"
        fi
    done
}

# Fails unless the area $2..$5 (logical pixels) of window $1, drawn by now, holds a pixel
# at least $6:1 against its top left pixel, or against the colour $8; $7 says what it is.
expect_contrast() {
    local window=$1 ground=${8:-} seen
    seen=$("$XPROBE" contrast "$window" "$(device "$2")" "$(device "$3")" "$(device "$4")" \
        "$(device "$5")" ${ground:+"$ground"}) || fail "cannot read window $window"
    if awk -v c="$seen" -v want="$6" 'BEGIN { exit !(c >= want) }'; then
        echo "$SETTING: $7 $seen:1"
    else
        short_of "$SETTING: $7 stands out $seen:1, not $6:1"
    fi
}

# The focus mark on the picture box at $2,$3 of side $4 (logical pixels) in window $1: its
# right edge, beside the picture, dotted over the box's yellow, and its left edge, over
# the picture's own.
expect_focus_mark() {
    local right=$(($2 + $4 - 1))
    expect_contrast "$1" "$right" "$3" 1 "$4" 3 "the focus mark on the program picture in $5" '#ffff00'
    expect_contrast "$1" "$2" "$3" 1 32 3 "the focus mark's left edge over the program picture in $5" \
        '#ffff00'
}

# The same where nothing shows when the program has drawn it: waits for it.
wait_focus_mark() {
    local right=$(($2 + $4 - 1)) seen=
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        seen=$("$XPROBE" contrast "$1" "$(device "$right")" "$(device "$3")" 1 "$(device "$4")" \
            '#ffff00') || fail "cannot read window $1"
        awk -v c="$seen" 'BEGIN { exit !(c >= 3) }' && return 0
        sleep 0.05
    done
    short_of "$SETTING: the focus mark on the program picture in $5 stands out $seen:1, not 3:1"
}

# Returns once the program has handled the input sent so far and drawn what it changed, in
# every window: it draws on the round after the one it handles input in, and it rings the
# bell in the round that handles a digit or a click on cell 5, taken. Two of them, by the
# key 5 or by clicks, as $1 says, the second sent once the first has rung. The keys need the
# keyboard in the main window, the clicks take it there.
bells=0
settled() {
    local round
    for round in 1 2; do
        if [ "$1" = keys ]; then
            digit 5
        else
            click_in "$main" "$(device "$(cell_x 4)")" "$(device "$(cell_y 4)")"
        fi
        bells=$((bells + 1))
        wait_bells "$bells"
    done
}

# Waits until window $1 shows the program picture at $2,$3 whole and crisp; $4 names the
# window.
wait_crisp_picture() {
    local seen=
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        seen=$("$XPROBE" picture "$1" "$(device "$2")" "$(device "$3")" "$scale" \
            "$PICTURES/tribolo.ico")
        [ "$seen" = "colours 2 differing 0" ] && return 0
        sleep 0.05
    done
    short_of "$SETTING: the program picture in $4 is not the crisp 32-pixel picture: $seen"
}

# The program picture at $2,$3 of window $1, drawn by now.
expect_crisp_picture() {
    local seen
    seen=$("$XPROBE" picture "$1" "$(device "$2")" "$(device "$3")" "$scale" \
        "$PICTURES/tribolo.ico")
    [ "$seen" = "colours 2 differing 0" ] ||
        short_of "$SETTING: the program picture in $4 is not the crisp 32-pixel picture: $seen"
}

# The pointer now, over a cell of the main window: image $1, over the window's surface,
# read once the program has handled the pointer's moves.
expect_pointer() {
    local size hot seen
    size=$(device 32)
    hot=$((size / 2))
    settled keys
    seen=$("$XPROBE" cursor-shape "$PICTURES/$1.ico" "$main" 2 2)
    if [[ "$seen" == "${size}x$size hot $hot,$hot colours 2 differing 0 "* ]] &&
        awk -v c="${seen##* }" 'BEGIN { exit !(c >= 3) }'; then
        echo "$SETTING: pointer $1 $seen"
    else
        short_of "$SETTING: the pointer over the cell is not a crisp ${size}-pixel $1, 3:1 against the window: $seen"
    fi
}

# Points at cell $1, coming from the gap beside it.
point_at() {
    xdotool mousemove --sync --window "$main" "$(device 112)" "$(device 132)"
    xdotool mousemove --sync --window "$main" "$(device "$(cell_x "$1")")" \
        "$(device "$(cell_y "$1")")"
}

# The board as the main window shows it, at any scale.
scaled_board() {
    local cell rectangles=()
    for cell in 0 1 2 3 4 5 6 7 8; do
        rectangles+=("$(device "$(cell_left "$cell")")" "$(device "$(cell_top "$cell")")"
            "$(device 89)" "$(device 89)")
    done
    "$XPROBE" marks "$main" "${rectangles[@]}"
}
# Waits until the board shows $1 after a digit that plays on the board $2: a reading with a
# mark that neither has fails at once.
expect_board() {
    local seen= i
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        seen=$(scaled_board 2>/dev/null || true)
        [ "$seen" = "$1" ] && return 0
        for i in 0 1 2 3 4 5 6 7 8; do
            [ "${#seen}" != 9 ] || [ "${seen:i:1}" = "${1:i:1}" ] || [ "${seen:i:1}" = "${2:i:1}" ] ||
                fail "$SETTING: the board shows \"$seen\", not \"$1\""
        done
        sleep 0.05
    done
    fail "$SETTING: the board shows \"$seen\", not \"$1\""
}

digit() { "$XPROBE" keys "${ROW[$(($1 - 1))]}"; }

if [ -n "$other_style" ]; then
    # The style named is used: the main window differs from the game's own Fusion look.
    run_game "$TRIBOLO"
    main=$(wait_window Tribolo)
    # Each look taken once the window has drawn it, its picture with the rest.
    wait_crisp_picture "$main" 8 8 "the main window in Fusion"
    "$XPROBE" snap "$main" "$E2E_TMP/fusion.png" || fail "no picture of the Fusion look"
    quit_with_escape "$main"
    settings+=("$TRIBOLO" "${options[@]}")
    run_game "${settings[@]}"
    main=$(wait_window Tribolo)
    wait_crisp_picture "$main" 8 8 "the main window in the style named"
    "$XPROBE" snap "$main" "$E2E_TMP/named.png" || fail "no picture of the style named"
    ! cmp -s "$E2E_TMP/fusion.png" "$E2E_TMP/named.png" ||
        short_of "$SETTING: the main window looks as in Fusion"
else
    run_game "${settings[@]}" "$TRIBOLO"
    main=$(wait_window Tribolo)
fi
focus_window "$main"
start_bell_watch

# The main window, X in the centre and O to move: the X is drawn after the window's first
# picture.
digit 5
expect_board ....X.... .........
expect_crisp_picture "$main" 8 8 "the main window"
# Not the focused button, inside whose frame the focus marks are drawn: "Regle" and "OK"
# are short.
main_controls=(label,48,8,273,25 label,8,48,313,33 button,328,88,105,33 button,328,144,105,33
    button,328,352,105,33)
expect_whole "$main" "${main_controls[@]}"
# The texts, the X and the grid of the main window.
expect_main_contrasts() {
    expect_contrast "$main" "$(cell_left 4)" "$(cell_top 4)" 89 89 4.5 "the X on the board"
    expect_contrast "$main" 108 100 8 200 4.5 "a grid line"
    expect_contrast "$main" 8 48 313 33 4.5 "the status line"
    expect_contrast "$main" 48 8 273 25 4.5 "the title"
}
expect_main_contrasts
point_at 0
expect_pointer move_o
point_at 4
expect_pointer move_not
point_at 2
expect_pointer move_o

# O top left, X top right, O bottom right, X bottom left: X holds the diagonal. The focus
# mark is drawn by the time O's mark is, pressed after the Tabs.
"$XPROBE" keys "$TAB" "$TAB" "$TAB" "$TAB"
digit 1
expect_board O...X.... ....X....
expect_focus_mark "$main" 8 8 34 "the main window"
if [ -n "${later_scheme:-}" ]; then
    # The prohibition sign stays up over the X while the palette changes, the focus on the
    # program picture.
    point_at 4
    expect_pointer move_not
    use_scheme "$later_scheme"
    for _ in $(seq "$E2E_WAIT_STEPS"); do
        seen=$("$XPROBE" contrast "$main" 2 2 1 1 "$later_surface") || fail "cannot read window $main"
        awk -v c="$seen" 'BEGIN { exit !(c < 1.05) }' && break
        sleep 0.05
    done
    awk -v c="$seen" 'BEGIN { exit !(c < 1.05) }' ||
        fail "$SETTING: the main window does not turn $later_surface after qt6ct's scheme changed to $later_scheme"
    echo "$SETTING: the main window turned $later_surface"
    expect_pointer move_not
    expect_focus_mark "$main" 8 8 34 "the main window after the change to $later_scheme"
    expect_main_contrasts
    point_at 2
    expect_pointer move_x
fi
"$XPROBE" keys "$TAB" # back on "Regle"
digit 3
digit 9
expect_board O.X.X...O O...X....
point_at 5
expect_pointer move_x
digit 7
dialog=$(wait_window 'Fertig!')
focus_window "$dialog"
# Drawn with its picture.
wait_crisp_picture "$dialog" 392 64 "the result dialog"
expect_whole "$dialog" label,16,8,305,33 label,8,64,369,33
expect_contrast "$dialog" 8 64 369 33 4.5 "the result text"
"$XPROBE" keys "$TAB"
wait_focus_mark "$dialog" 392 64 33 "the result dialog"
"$XPROBE" keys "$RETURN"
wait_window_gone 'Fertig!'

focus_window "$main"
"$XPROBE" keys "+$ALT" "$KEY_R" "-$ALT"
rules=$(wait_window 'Tribolo Regle')
settled clicks
focus_window "$rules"
expect_crisp_picture "$rules" 8 8 "the rules window"
expect_whole "$rules" label,48,8,265,33 \
    wrapped,16,72,393,17 wrapped,16,96,393,17 wrapped,32,112,377,17 wrapped,32,128,377,33 \
    wrapped,32,160,377,17 wrapped,32,176,377,17 wrapped,16,200,393,17 wrapped,32,216,377,17 \
    wrapped,32,232,377,33 wrapped,32,264,377,17 \
    label,16,320,401,17 label,16,344,401,25 label,16,368,401,17
expect_contrast "$rules" 16 72 393 17 4.5 "a rules line"
"$XPROBE" keys "$TAB"
wait_focus_mark "$rules" 8 8 33 "the rules window"
"$XPROBE" keys "$RETURN"
wait_window_gone 'Tribolo Regle'

focus_window "$main"
"$XPROBE" keys "$ESCAPE"
wait_app_exit
echo "settings $SETTING: passed"
