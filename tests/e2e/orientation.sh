#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A phone's photo stored lying on its side, with EXIF orientation 6: it shows upright, its top
# left corner at natural size.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_pictures.sh"

folder="$work/folder"
mkdir -p "$folder/Slike"
cd "$folder/Slike"
picture empty.jpg 60x60 yellow
# upright, the shown corner is four cells of colour; the rest is magenta, never shown. The phone
# stores it turned a quarter anticlockwise, and says so.
convert -size 800x1200 xc:magenta \
    -fill red -draw 'rectangle 0,0 199,299' -fill lime -draw 'rectangle 200,0 399,299' \
    -fill blue -draw 'rectangle 0,300 199,599' -fill white -draw 'rectangle 200,300 399,599' \
    -rotate -90 -quality 95 stored.jpg
exif_oriented stored.jpg p.jpg 6
cd "$work"

start_x 1024x768
start_program "$folder"
key p
# each cell's centre, and a pixel inside the shown corner's first and last
check_eventually "the photo stored on its side shows upright, from its top left corner" \
    screen_shows Picture1.centre-100-150=red Picture1.centre+100-150=lime \
    Picture1.centre-100+150=blue Picture1.centre+100+150=white \
    picture_corner+5+5=red Picture1.bottom_right-5-5=white
click hot_spot 2
wait_for_exit
check "the program ends with status 0" test "$exit_status" = 0
finish
