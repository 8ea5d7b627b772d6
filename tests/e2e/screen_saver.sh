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

# brightest: the brightest grey of the last screenshot, 0 where the saver is on
brightest() { convert "$work/shot.png" -colorspace gray -format '%[fx:int(255*maxima)]' info:; }
# screen_black: on the last screenshot every pixel is black, as the saver draws it
screen_black() {
    local value
    value=$(brightest) || return 2
    [ "$value" = 0 ] && return 0
    echo "the screen is not all black: its brightest grey is $value" >&2
    return 1
}
# screen_lit: the last screenshot has a pixel that is not black
screen_lit() {
    local value
    value=$(brightest) || return 2
    [ "$value" != 0 ] && return 0
    echo "the screen is all black" >&2
    return 1
}
# saver_timeout_is SECONDS: the server starts its screen saver after SECONDS without input
saver_timeout_is() {
    xset q | grep -Eq "timeout: +$1 " && return 0
    echo "the server's screen saver timeout is not $1 s: $(xset q | grep timeout)" >&2
    return 1
}

start_program "$folder"
key a
wait_until "the letter" shows_now screen_shows picture_corner=red || true
# The one fixed wait of these tests, and on purpose: what is tested is that nothing happens while
# nobody types, so the test must itself type nothing for longer than the saver's 2 s; no screen
# shows sooner that the saver will not come.
sleep 4
shoot
check "after 4 s without input the screen is still the program's" \
    screen_shows picture_corner=red Form1.top_left=background Form1.bottom_right=background

click hot_spot 2
wait_for_exit
check "the hot spot ends the program with status 0" test "$exit_status" = 0
check "the server's screen saver settings are as they were" saver_timeout_is 2
# something bright on the screen, for the saver's black to show against
xmessage -geometry 1024x768+0+0 -bg white "another program" &
pids+=($!)
wait_until "another window" shows_now screen_lit || true
check_eventually "the screen saver comes on again once the program has ended" screen_black
finish
