#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Another program holds the keyboard when this one starts: held briefly, the program takes the
# grab once it is free; held longer than the program tries, the program runs on without it and
# says so once.
#   usage: keyboard_held.sh SECONDS HOLDER
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_child_proof.sh"
seconds=$1 holder=$2

folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red
picture "$folder/Slike/b.jpg" 400x600 lime

start_x 1024x768
start_wm
"$holder" "$seconds" >"$work/holder.out" &
holding=$!
pids+=("$holding")
wait_until "the other program to hold the keyboard" grep -q held "$work/holder.out"
start_program "$folder" nowait
# the holder's window of one pixel lies on the screen's top left corner, which start_program
# would wait to see in the window's colour for as long as the holder runs
window=$(wait_for_window Form1 "$(load_scaled 5)") || true
wait_until "the window to cover the screen" \
    shows_now screen_shows Form1.top_right=background Form1.bottom_right=background || true
without_grab='Tipkovnico drži drug program, zato jo program pusti pri miru'

# keyboard_taken: the holder, tried again for no time, finds the keyboard grabbed
keyboard_taken() {
    local status=0
    "$holder" 0 >/dev/null 2>&1 || status=$?
    [ "$status" = 1 ]
}

if [ "$seconds" -le 3 ]; then
    wait "$holding" || true
    key a
    check_eventually "once the keyboard is free, letters show" screen_shows picture_corner=red
    # the program tries for the grab every tenth of a second: the Windows key must come after it
    wait_until "the program to take the keyboard" keyboard_taken || true
    before=$(visible_windows)
    key super b
    wait_until "the letter after the Windows key" shows_now screen_shows picture_corner=lime || true
    window_manager_done "$window"
    check "the program has taken the keyboard: the Windows key opens no menu" \
        all_of screen_shows picture_corner=lime -- no_new_windows "$before"
    check "and says nothing about it" said_times 0 "$without_grab"
else
    # the program tries for five seconds from its start, which was before start_program returned
    eventually_seconds=8 check_eventually \
        "after trying, the program says once that it runs without the grab" said_times 1 "$without_grab"
    check "and runs on" program_alive
    wait "$holding" || true
    key a
    check_eventually "once the other program is gone, letters show" screen_shows picture_corner=red
    check "it said so only once" said_times 1 "$without_grab"
fi

click hot_spot 2
wait_for_exit
check "the hot spot ends the program with status 0" test "$exit_status" = 0
finish
