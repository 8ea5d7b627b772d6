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
# The checks count the picture's own pixels, one to a screen pixel: from the area's top left
# corner and the hot spot as the layout puts them at 120 dpi (630,100 and 1235,45), points are
# given in screen pixels, which "X,Y" are as they are at 96 dpi.
layout_dpi=120
point Picture1
corner_x=$point_x corner_y=$point_y
point hot_spot
hot_spot_x=$point_x hot_spot_y=$point_y
layout_dpi=96
# at DX DY: the point DX DY screen pixels right of and below the area's corner
at() { echo "$((corner_x + $1)),$((corner_y + $2))"; }
check_eventually "a 100-pixel square covers 100 screen pixels, from the area's corner" \
    screen_shows "$(at 0 0)=red" "$(at 99 99)=red" "$(at 100 50)=lime" "$(at 50 100)=lime"
check "single pixels stay single pixels, unblurred" \
    shows_exactly "$(at 200 0)" "$folder/Slike/checkerboard.png"
check "the picture fills the area's 500 x 750 screen pixels and no more" \
    screen_shows "$(at 499 300)=blue" "$(at 500 300)=background" "$(at 70 749)=blue" \
    "$(at 70 750)=background"
click "$hot_spot_x" "$hot_spot_y" 2
wait_for_exit
check "the program ends with status 0" test "$exit_status" = 0
finish
