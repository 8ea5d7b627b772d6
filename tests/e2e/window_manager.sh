#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Under a window manager with a task bar: the window covers the bar and is not listed in it.
. "$(dirname "$0")/lib.sh"

folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red
picture "$folder/Slike/empty.jpg" 60x60 yellow

start_x 1024x768
start_wm
check_eventually "the window manager draws a task bar along the bottom" \
    screen_shows Form1.bottom+0-7='!background'

start_program "$folder"
check_eventually "the window covers the whole screen, task bar included" \
    screen_shows Form1.bottom_left=background Form1.bottom+0-7=background \
    Form1.bottom_right=background Form1.top_right=background Form1.top_left=background
# window_state_has STATE: the window's _NET_WM_STATE, as the window manager keeps it, has STATE
window_state_has() { xprop -id "$window" _NET_WM_STATE | grep -q "_NET_WM_STATE_$1"; }
check_eventually "the window asks to be kept off the task bar" window_state_has SKIP_TASKBAR
check_eventually "the window is full screen" window_state_has FULLSCREEN

key a
check_eventually "typing works under the window manager" \
    screen_shows picture_corner=red -- region_dark Crka '>' 8000

# the window manager's close key, and its close command as a pager sends it
xdotool key alt+F4
wmctrl -c Form1 || echo "no window Form1 left to close" >&2
# the window manager handles requests in order: once it has put the window above the others, it
# has passed both close requests on to the program, which handles them before the key after them
wmctrl -r Form1 -b add,above || echo "no window Form1 left to put above" >&2
wait_until "the window manager to put the window above" window_state_has ABOVE || true
key x
check_eventually "a close request of the window manager does not end the program" \
    screen_shows picture_corner=yellow -- program_alive

click hot_spot 2
wait_for_exit
check "the hot spot ends the program" test "$exit_status" = 0
finish
