#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Started where there is no picture folder: the problem is told once, and the program runs on.
. "$(dirname "$0")/lib.sh"

mkdir -p "$work/empty"
start_x 1024x768
start_program "$work/empty"

key a
check "the first key tells of the missing placeholder in a box titled Napaka" \
    wait_until "the box" window_shown Napaka
check "standard error has the same line, with the system's reason" \
    grep -qx 'bigletters: Nadomestne slike »Slike/empty.jpg« ni mogoče naložiti: datoteka ne obstaja. (No such file or directory)' "$work/stderr"

key Return
check_eventually "OK closes the box and the program runs on" no_window Napaka -- program_alive
# the box stood over the label and the picture area: once the window is drawn again there, the
# label shows the first letter
wait_until "the window drawn again where the box was" shows_now screen_shows Picture1.centre=background
keep_shot first_letter

key b c
# the box would be mapped before the letter is drawn: the program asks the X server in that order
check_eventually "later keys show their letter and no box again" \
    region_changed Crka first_letter -- region_dark Crka '>' 8000 -- no_window Napaka
check_eventually "the picture area shows only the background" \
    screen_shows picture_corner=background Picture1.centre=background \
    Picture1.bottom_right-3-4=background
check "the problem was told once" test "$(grep -c Nadomestne "$work/stderr")" -eq 1

click hot_spot 2
wait_for_exit
check "the hot spot ends the program" test "$exit_status" = 0
finish
