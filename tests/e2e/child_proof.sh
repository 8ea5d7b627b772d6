#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Under icewm a window manager chord leaves the program as it was: focus, cover, no new window,
# and the next letter shows.
#   usage: child_proof.sh CHORD      one chord (xdotool names) on the running program
#          child_proof.sh control    the chords with no program: icewm reacts to some of them
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_child_proof.sh"
chord=$1
chords=(alt+Tab super ctrl+Escape alt+space alt+F4 Menu ctrl+alt+Delete)

folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red
picture "$folder/Slike/b.jpg" 400x600 lime
picture "$folder/Slike/empty.jpg" 400x600 yellow

start_x 1024x768
start_wm
# another program behind, for the window switcher to switch to
xmessage -geometry 300x100+10+10 another program &
pids+=($!)
other=$(wait_for_window xmessage 5) || exit 2

if [ "$chord" = control ]; then
    # the test below is worth something only if icewm answers some chord with a window, and only
    # if it has done so by the time it answers a request made after the chord; one answer is
    # enough, as the menu it opens takes the keys after it
    reacted=none
    for chord in "${chords[@]}"; do
        before=$(visible_windows)
        key "$chord"
        window_manager_done "$other"
        if [ -n "$(new_windows "$before")" ]; then
            reacted=$chord
            break
        fi
    done
    echo "with no program icewm opened a window for: $reacted"
    check "with no program, icewm opens a window for at least one chord" test "$reacted" != none
    finish
    exit
fi

start_program "$folder"
wait_until "the window to cover the task bar" shows_now screen_covered || true
key a
wait_until "the first letter" shows_now screen_shows picture_corner=red || true
before=$(visible_windows)

key "$chord"
# the letter after the chord comes after it in the server's queue: once it shows, the program
# has had the chord, and the window manager has had whatever of it the grab left it
key b
check_eventually "after $chord the next letter shows" screen_shows picture_corner=lime
window_manager_done "$window"
check_eventually "after $chord the window still covers the screen" screen_covered
check "after $chord the program's window has the focus" has_focus
check "after $chord no window was mapped" no_new_windows "$before"
check "after $chord the program runs" program_alive

click hot_spot 2
wait_for_exit
check "the hot spot still ends the program with status 0" test "$exit_status" = 0
finish
