#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Started where there is no picture folder: the problem is told once, and the program runs on.
. "$(dirname "$0")/lib.sh"

mkdir -p "$work/empty"
start_x 1024x768
start_program "$work/empty"

key a
check "the first key tells of the missing placeholder in a box titled Napaka" \
    wait_until "the box" xdotool search --onlyvisible --name '^Napaka$'
check "standard error has the same line, with the system's reason" \
    grep -qx 'bigletters: Nadomestne slike »Slike/empty.jpg« ni mogoče naložiti: datoteka ne obstaja. (No such file or directory)' "$work/stderr"

key Return
check "OK closes the box and the program runs on" \
    eval '! xdotool search --onlyvisible --name "^Napaka$" && program_alive'

key b c
shoot
check "later keys show their letter and no box again" \
    eval '! xdotool search --onlyvisible --name "^Napaka$" && test "$(dark_pixels 128 160 361 433)" -gt 8000'
check "the picture area shows only the background" \
    eval 'background 505 81 && background 700 380 && background 900 675'
check "the problem was told once" test "$(grep -c Nadomestne "$work/stderr")" -eq 1

click 988 36 2
wait_for_exit
check "the hot spot ends the program" test "$exit_status" = 0
finish
