#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The screen changes size under the running program: to one that fits nothing changes; to one that
# does not, the program hides, tells as at the start and ends with status 1 after OK.
#   usage: resized_screen.sh wm|no-wm
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_child_proof.sh"
manager=$1

folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red
picture "$folder/Slike/b.jpg" 400x600 lime
picture "$folder/Slike/empty.jpg" 400x600 yellow

# Xephyr, unlike Xvfb, takes a new size from xrandr
start_xephyr 1024x768
[ "$manager" = wm ] && start_wm
start_program "$folder"
key a
check_eventually "typing works before the change" screen_shows picture_corner=red

# the size set again as it is, as a display settings dialog does on Apply
xrandr -s 1024x768
# the letter comes after the change: once it shows, the program has had the change
key b
check_eventually "on a screen that fits again the program runs on" screen_shows picture_corner=lime
check "and shows no box" no_window Napaka

xrandr -s 800x600
check_eventually "on a screen that no longer fits the box titled Napaka opens" window_shown Napaka
check "the main window is hidden" no_window Form1
check_eventually "standard error tells why" grep -q 'Prestavite resolucijo na 1024x768!' "$work/stderr"
box=$(xdotool search --onlyvisible --name '^Napaka$' | head -n 1) || true
xdotool windowfocus --sync "$box" 2>/dev/null || true
key Return
wait_for_exit
check "OK ends the program with status 1" test "$exit_status" = 1
finish
