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
# from before the start, so that the pictures the program reads ahead on its own come first
watch_reads "$folder/Slike"
start_program "$folder"
wait_until "the window to cover the task bar" shows_now screen_covered || true
wait_until "the program to read its pictures ahead" ever_read b.jpg || true

# no picture of its own and no placeholder
key x
check_eventually "the box titled Napaka opens" window_shown Napaka
# icewm has stacked the box by the time it answers
window_manager_done "$window"
check_eventually "the task bar stays hidden behind the program while the box shows" \
    screen_shows Form1.bottom_left=background task_bar=background Form1.bottom_right=background
key Return
check_eventually "Enter closes the box" no_window Napaka
check "the program runs on" program_alive

key a
check_eventually "a letter typed after the box shows" screen_shows picture_corner=red
check_eventually "the program's window has the focus again" has_focus
before=$(visible_windows)
# the program's decode ahead opens files too: the marks wait for it to end
wait_until "the decode ahead to end" reads_settled || true
mark_reads
key super a
# once the letter after it has reached the program, the server has passed the Windows key on
wait_until "the letter after the Windows key" first_read_since_mark a.jpg || true
window_manager_done "$window"
check "the keyboard is grabbed again: the Windows key opens no menu" no_new_windows "$before"

# Tab moves the focus from the picture to the hot spot, where keys show nothing, and back: the
# letter typed at the hot spot reads no picture before the one typed after the second Tab
wait_until "the decode ahead to end" reads_settled || true
mark_reads
key Tab a
key Tab b
check_eventually "under the grab, Tab takes the focus to the hot spot, where a key shows nothing" \
    first_read_since_mark b.jpg
check_eventually "and Tab brings it back to the picture" screen_shows picture_corner=lime

click hot_spot 2
wait_for_exit
check "the hot spot ends the program with status 0" test "$exit_status" = 0
finish
