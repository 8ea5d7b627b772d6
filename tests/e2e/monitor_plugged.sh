#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Under icewm a second monitor comes while the program runs: the screen grows beside the first
# monitor, the new one is covered, and the program keeps its place and the focus, which icewm
# hands the new cover as it maps.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_child_proof.sh"

folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red

# Xephyr grows its screen on xrandr -s, up to the size it started with
start_nested 2048x768
xrandr -s 1024x768 2>/dev/null
start_wm
start_program "$folder"

# the monitors first, then the screen they lie on, as a display settings dialog does
xrandr --setmonitor left 1024/271x768/203+0+0 default >/dev/null 2>&1
xrandr --setmonitor right 1024/271x768/203+1024+0 none >/dev/null 2>&1
xrandr -s 2048x768 2>/dev/null
check "the new monitor is covered in the background colour" \
    wait_until "the cover" eval 'shoot && background 1024 0 && background 2047 767 && background 1536 384'
check "the program's window gets the focus back" wait_until "the focus" has_focus
eval "$(xdotool getwindowgeometry --shell "$window")"
check "the program's window stays on the first monitor, 1024 x 768" \
    test "$X,$Y,$WIDTH,$HEIGHT" = "0,0,1024,768"
check "the check finds the first monitor still fits" \
    eval '! xdotool search --onlyvisible --name "^Napaka$"'
key a
check "typing shows a letter" wait_until "the letter" shows 255 0 0

click 988 36 2
wait_for_exit
check "the hot spot ends the program with status 0" test "$exit_status" = 0
finish
