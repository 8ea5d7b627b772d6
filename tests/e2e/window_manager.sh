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
shoot
check "the window manager draws a task bar along the bottom" \
    eval '! background 512 760 2>/dev/null'

start_program "$folder"
wait_until "the window to cover the task bar" eval 'shoot && background 512 760' || true
shoot
check "the window covers the whole screen, task bar included" \
    eval 'background 0 767 && background 512 760 && background 1023 767 && background 1023 0 && background 0 0'
check "the window asks to be kept off the task bar" \
    eval 'xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR'
check "the window is full screen" \
    eval 'xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN'

key a
shoot
check "typing works under the window manager" \
    eval 'near 505 81 255 0 0 && test "$(dark_pixels 128 160 361 433)" -gt 8000'

# the window manager's close key, and its close command as a pager sends it
xdotool key alt+F4
wmctrl -c Form1
sleep 0.3
check "a close request of the window manager does not end the program" program_alive

click 988 36 2
wait_for_exit
check "the hot spot ends the program" test "$exit_status" = 0
finish
