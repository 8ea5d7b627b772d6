#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Names as parents make them, on the real program: Shift with only the small name, a camera's
# .JPG, č spelled as c + combining caron, and both cases present.
. "$(dirname "$0")/lib.sh"

folder="$work/folder"
mkdir -p "$folder/Slike"
cd "$folder/Slike"
picture a.jpg 100x100 red
picture P.JPG 100x100 lime
picture "$(printf 'c\xcc\x8c.jpg')" 100x100 magenta
picture b.jpg 100x100 blue
picture B.jpg 100x100 cyan
picture empty.jpg 60x60 yellow
cd "$work"

start_x 1024x768
xmodmap -e "keycode 93 = ccaron Ccaron"
start_program "$folder"

# the picture area's top left corner, after each key
key shift+a
check_eventually "Shift+a with only a.jpg shows a's picture" screen_shows picture_corner=red
key x
check_eventually "x shows the placeholder" screen_shows picture_corner=yellow
key p
check_eventually "p shows the camera's P.JPG" screen_shows picture_corner=lime
key ccaron
check_eventually "č shows the c + caron č.jpg" screen_shows picture_corner=magenta
key x Ccaron
check_eventually "Shift+č shows it too" screen_shows picture_corner=magenta
key b
check_eventually "with both cases present, b shows b.jpg" screen_shows picture_corner=blue
key shift+b
check_eventually "and Shift+b shows B.jpg" screen_shows picture_corner=cyan
finish
