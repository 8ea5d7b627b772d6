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
check "the server has two monitors" eval 'xrandr --listmonitors | grep -q "^Monitors: 2"'
[ "$manager" = wm ] && start_wm

start_program "$folder"
wait_until "both monitors to be covered" eval 'shoot && background 1024 0 && background 2047 767' || true
shoot
check "the second monitor is covered in the background colour" \
    eval 'background 1024 0 && background 2047 0 && background 1024 767 && background 2047 767 && background 1536 384 && background 1536 760'
check "the first monitor is the program's" \
    eval 'background 0 0 && background 1023 767 && background 512 760'
eval "$(xdotool getwindowgeometry --shell "$window")"
check "the program's window is on the first monitor, 1024 x 768" \
    test "$X,$Y,$WIDTH,$HEIGHT" = "0,0,1024,768"
check "the start-up check finds the first monitor fits" \
    eval '! xdotool search --onlyvisible --name "^Napaka$"'

key a
check "typing shows a letter" wait_until "the letter" shows 255 0 0
# a child's hand on the second monitor
click 1536 384
key b
check "after a click on the cover the next letter shows" wait_until "the letter" shows 0 255 0
check "after a click on the cover the program has the focus" has_focus
check "the program runs" program_alive

click 988 36 2
wait_for_exit
check "the hot spot ends the program with status 0" test "$exit_status" = 0
finish
