#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Under icewm, with the keyboard grabbed: the box that tells of a missing placeholder takes Enter,
# the task bar stays under the program meanwhile, and afterwards the keyboard is the program's
# again.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_child_proof.sh"

folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red
picture "$folder/Slike/b.jpg" 400x600 lime

start_x 1024x768
start_wm
start_program "$folder"
wait_until "the window to cover the task bar" eval 'shoot && covers_screen' || true

# no picture of its own and no placeholder
key x
check "the box titled Napaka opens" wait_until "the box" xdotool search --onlyvisible --name '^Napaka$'
shoot
check "the task bar stays hidden behind the program while the box shows" \
    eval 'background 0 767 && background 512 760 && background 1023 767'
xdotool key Return
check "Enter closes the box" \
    wait_until "the box to close" eval '! xdotool search --onlyvisible --name "^Napaka$"'
check "the program runs on" program_alive

key a
check "a letter typed after the box shows" wait_until "the letter" shows 255 0 0
check "the program's window has the focus again" has_focus
before=$(visible_windows)
xdotool key super
key a
sleep 0.2
check "the keyboard is grabbed again: the Windows key opens no menu" no_new_windows "$before"

# Tab moves the focus from the picture to the hot spot, where keys show nothing, and back
xdotool key Tab b
# a key that must show nothing leaves nothing to wait for
sleep 0.3
check "under the grab, Tab takes the focus to the hot spot, where a key shows nothing" shows 255 0 0
xdotool key Tab b
check "and Tab brings it back to the picture" wait_until "the letter" shows 0 255 0

click 988 36 2
wait_for_exit
check "the hot spot ends the program with status 0" test "$exit_status" = 0
finish
