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
start_xephyr 2048x768
xrandr -s 1024x768 2>/dev/null
start_wm
start_program "$folder"
second_monitor_right_of_first

# the monitors first, then the screen they lie on, as a display settings dialog does
xrandr --setmonitor left 1024/271x768/203+0+0 default >/dev/null 2>&1
xrandr --setmonitor right 1024/271x768/203+1024+0 none >/dev/null 2>&1
xrandr -s 2048x768 2>/dev/null
check_eventually "the new monitor is covered in the background colour" \
    screen_shows second_monitor.top_left=background second_monitor.bottom_right=background \
    second_monitor.centre=background
check_eventually "the program's window gets the focus back" has_focus
check_eventually "the program's window stays on the first monitor, 1024 x 768" window_fills Form1
key a
check_eventually "typing shows a letter" screen_shows picture_corner=red
# after a letter typed after the change: by then the program has had the change, and its window,
# full screen already, is checked at once
check "the check finds the first monitor still fits" no_window Napaka

click hot_spot 2
wait_for_exit
check "the hot spot ends the program with status 0" test "$exit_status" = 0
finish
