#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two monitors side by side: the program on the primary one as on a single screen, the other one
# covered in the background colour, and a click there takes nothing from the program.
#   usage: monitors.sh wm|no-wm
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_child_proof.sh"
manager=$1

folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red
picture "$folder/Slike/b.jpg" 400x600 lime
picture "$folder/Slike/empty.jpg" 400x600 yellow

# Xvfb's Xinerama stacks its screens; RandR monitors place two halves of one screen side by side
start_x 2048x768
xrandr --setmonitor left 1024/271x768/203+0+0 screen >/dev/null
xrandr --setmonitor right 1024/271x768/203+1024+0 none >/dev/null
second_monitor_right_of_first
check "the server has two monitors" monitors_are 2
[ "$manager" = wm ] && start_wm

start_program "$folder"
check_eventually "the second monitor is covered in the background colour" \
    screen_shows second_monitor.top_left=background second_monitor.top_right=background \
    second_monitor.bottom_left=background second_monitor.bottom_right=background \
    second_monitor.centre=background second_monitor.bottom+0-7=background
check_eventually "the first monitor is the program's" \
    screen_shows Form1.top_left=background Form1.bottom_right=background task_bar=background
check_eventually "the program's window is on the first monitor, 1024 x 768" window_fills Form1
check "the start-up check finds the first monitor fits" no_window Napaka

key a
check_eventually "typing shows a letter" screen_shows picture_corner=red
# a child's hand on the second monitor
click second_monitor.centre
key b
check_eventually "after a click on the cover the next letter shows" screen_shows picture_corner=lime
check_eventually "after a click on the cover the program has the focus" has_focus
check "the program runs" program_alive

click hot_spot 2
wait_for_exit
check "the hot spot ends the program with status 0" test "$exit_status" = 0
finish
