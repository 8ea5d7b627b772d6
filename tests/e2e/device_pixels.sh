#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where Qt scales the window (1280 x 960 at 120 dpi: 1.25 screen pixels to Qt's pixel), a picture
# still shows one of its pixels on each pixel of the screen, from the area's top left corner.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_pictures.sh"

folder="$work/folder"
mkdir -p "$folder/Slike"
cd "$folder/Slike"
picture empty.jpg 60x60 yellow
# the area is 500 x 750 screen pixels: a blue last column and row inside it, magenta beyond; a
# red square of 100 pixels and a checkerboard of single pixels, as PNG so that they stay exact
convert -size 32x32 pattern:gray50 checkerboard.png
convert -size 600x900 xc:lime -fill magenta -draw 'rectangle 500,0 599,899' \
    -draw 'rectangle 0,750 599,899' -fill blue -draw 'line 499,0 499,749' -draw 'line 0,749 499,749' \
    -fill red -draw 'rectangle 0,0 99,99' checkerboard.png -geometry +200+0 -composite \
    -type TrueColor png:a.jpg
cd "$work"

start_x 1280x960
echo "Xft.dpi: 120" | xrdb -merge
start_program "$folder"
key a
# the area's top left corner, 504,80 in Qt's pixels, is at 630,100 on the screen
square() {
    near 630 100 255 0 0 && near 729 199 255 0 0 && near 730 150 0 255 0 && near 680 200 0 255 0
}
eventually_shows "a 100-pixel square covers 100 screen pixels, from the area's corner" square
check "single pixels stay single pixels, unblurred" shows_exactly 830 100 "$folder/Slike/checkerboard.png"
check "the picture fills the area's 500 x 750 screen pixels and no more" \
    eval 'near 1129 400 0 0 255 && background 1130 400 && near 700 849 0 0 255 && background 700 850'
click 1235 45 2
wait_for_exit
check "the program ends with status 0" test "$exit_status" = 0
finish
