#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A child watching without typing: the X server's screen saver, set to start after 2 s, stays off
# while the program runs, and works again once it has ended.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_child_proof.sh"

folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red

start_x 1024x768
# the pattern saver: Xvfb draws it as a window over everything, while it cannot blank
xset s 2 s noblank
# the saver is on: every pixel of the screen black
blank() { shoot && test "$(convert "$work/shot.png" -colorspace gray -format '%[fx:maxima]' info:)" = 0; }

start_program "$folder"
key a
wait_until "the letter" shows 255 0 0 || true
# the test is about idleness: it must wait, without input, longer than the saver's timeout
sleep 4
shoot
check "after 4 s without input the screen is still the program's" \
    eval 'near 505 81 255 0 0 && background 0 0 && background 1023 767'

click 988 36 2
wait_for_exit
check "the hot spot ends the program with status 0" test "$exit_status" = 0
check "the server's screen saver settings are as they were" \
    eval 'xset q | grep -Eq "timeout: +2 "'
# something bright on the screen, for the saver's black to show against
xmessage -geometry 1024x768+0+0 -bg white "another program" &
pids+=($!)
wait_until "another window" eval '! blank'
check "the screen saver comes on again once the program has ended" \
    wait_until "the screen saver" blank
finish
