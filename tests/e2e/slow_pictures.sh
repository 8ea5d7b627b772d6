#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A large progressive photo never holds up the keys: 40 quick keys of it, then another key,
# shows that key's picture at once, and the hot spot ends the program while the photo decodes.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_grab.sh"

mkdir -p "$work/folder/Slike"
cd "$work/folder/Slike"
big_photo a.jpg red
picture e.jpg 400x600 lime
picture empty.jpg 400x600 blue
cd - >/dev/null

start_x 1024x768
start_program "$work/folder"

# a copy is a new file: nothing decoded of it before, at the start or by a key
cp "$work/folder/Slike/a.jpg" "$work/folder/Slike/a.new" &&
    mv "$work/folder/Slike/a.new" "$work/folder/Slike/a.jpg"
xdotool key --delay 5 $(printf 'a %.0s' $(seq 40)) e
# one decode of the photo, which the first key started, is half a second; forty are twenty
check "after 40 keys of the photo, e shows its picture promptly" \
    within 4 "the picture of e" shows_colour 700 380 0 255 0
check "and its letter" test "$(dark_pixels 128 160 361 433)" -gt 8000

key a
check "the photo shows when its key is typed again" \
    wait_until "the photo" shows_colour 700 380 255 0 0

cp "$work/folder/Slike/a.jpg" "$work/folder/Slike/a.new" &&
    mv "$work/folder/Slike/a.new" "$work/folder/Slike/a.jpg"
xdotool key --delay 5 $(printf 'a %.0s' $(seq 40))
click 988 36 2
within 4 "the end of the program" eval '! program_alive'
wait_for_exit
check "the hot spot ends the program while the photo decodes" test "$exit_status" = 0
finish
