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
forty_a=()
for _ in $(seq 40); do forty_a+=(a); done
xdotool key --delay 5 "${forty_a[@]}" e
# one decode of the photo, which the first key started, is half a second; forty are twenty. A busy
# machine makes both as many times longer, and the deadline with them (see load_scaled)
check_within "$(load_scaled 4)" "after 40 keys of the photo, e shows its picture promptly" \
    screen_shows Picture1.centre=lime
check "and its letter" region_dark Crka '>' 8000

key a
check_eventually "the photo shows when its key is typed again" screen_shows Picture1.centre=red

cp "$work/folder/Slike/a.jpg" "$work/folder/Slike/a.new" &&
    mv "$work/folder/Slike/a.new" "$work/folder/Slike/a.jpg"
xdotool key --delay 5 "${forty_a[@]}"
click hot_spot 2
check_within "$(load_scaled 4)" "the hot spot ends the program while the photo decodes" program_ended
wait_for_exit
check "it ends with status 0" test "$exit_status" = 0
finish
