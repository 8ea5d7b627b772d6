#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a 1024 x 768 X server: layout, letters, pictures, focus and the way out.
. "$(dirname "$0")/lib.sh"

folder="$work/folder"
mkdir -p "$folder/Slike"
cd "$folder/Slike"
# red where the picture area shows it, blue beyond its right and bottom edges
picture a.jpg 500x700 red -fill blue -draw 'rectangle 400,0 499,699' -draw 'rectangle 0,600 499,699'
picture b.jpg 100x100 lime
picture č.jpg 200x200 magenta
picture empty.jpg 60x60 yellow
cd "$work"

start_x 1024x768
# č on a key of its own, before the program reads the keyboard map
xmodmap -e "keycode 93 = ccaron Ccaron"
start_program "$folder"

check "the window covers the screen" \
    test "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' ')" = "X=0 Y=0 WIDTH=1024 HEIGHT=768 "
shoot
check "the screen is the window's colour, corners and hot spot included" \
    eval 'background 0 0 && background 1023 767 && background 1023 0 && background 988 36 && background 700 300'
check "the label is empty at start" test "$(dark_pixels 128 160 361 433)" -eq 0

key a
shoot
check "a shows a large capital in the label" test "$(dark_pixels 128 160 361 433)" -gt 8000
check "nothing is drawn outside the label" test "$(dark_pixels 0 0 128 768)" -eq 0
check "a's picture is drawn from the area's top left corner" eval 'near 505 81 255 0 0 && near 890 670 255 0 0'
check "the picture is clipped at the area's right and bottom edges" \
    eval 'background 905 300 && background 700 681'

key b
shoot
check "b's smaller picture replaces a's, the rest is background" \
    eval 'near 505 81 0 255 0 && near 600 175 0 255 0 && background 610 190 && background 890 670'

key x
shoot
check "a character without a picture shows the placeholder" \
    eval 'near 505 81 255 255 0 && background 570 145'

key ccaron
shoot
check "č shows its picture and a capital" \
    eval 'near 505 81 255 0 255 && test "$(dark_pixels 128 160 361 433)" -gt 8000'

key ampersand
shoot
check "& leaves the label blank and shows the placeholder" \
    eval 'test "$(dark_pixels 128 160 361 433)" -eq 0 && near 505 81 255 255 0'

key Tab b
shoot
check "after Tab the hot spot has the focus and keys do nothing" \
    eval 'near 505 81 255 255 0 && test "$(dark_pixels 128 160 361 433)" -eq 0'
key Tab b
shoot
check "a second Tab gives the picture area the focus again" near 505 81 0 255 0

click 988 36
key a
shoot
check "a single click on the hot spot keeps the program and takes the focus" \
    eval 'program_alive && near 505 81 0 255 0'
click 700 300
key a
shoot
check "a click on the picture area gives it the focus back" near 505 81 255 0 0

click 700 300 2
click 300 300 2
check "a double-click elsewhere does nothing" program_alive

click 988 36 2
wait_for_exit
check "a double-click on the hot spot ends the program with status 0" test "$exit_status" = 0
finish
