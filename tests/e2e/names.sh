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

# shows KEY R G B: after the key, the picture area's top left corner turns that colour
shows() {
    local name=$1
    shift
    xdotool key "$name"
    wait_until "the picture of $name" eval 'shoot && near 505 81 '"$*"
}

check "Shift+a with only a.jpg shows a's picture" shows shift+a 255 0 0
check "x shows the placeholder" shows x 255 255 0
check "p shows the camera's P.JPG" shows p 0 255 0
check "č shows the c + caron č.jpg" shows ccaron 255 0 255
check "Shift+č shows it too" shows Ccaron 255 0 255
check "with both cases present, b shows b.jpg" shows b 0 0 255
check "and Shift+b shows B.jpg" shows shift+b 0 255 255
finish
