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

if [ "$chord" = control ]; then
    # the test below is worth something only if icewm answers some chord with a window; one
    # answer is enough, and waiting out the chords it ignores takes time
    reacted=none
    for chord in "${chords[@]}"; do
        before=$(visible_windows)
        xdotool key "$chord"
        if wait_until "icewm to answer $chord" eval '[ -n "$(new_windows "$before")" ]' 2>/dev/null; then
            reacted=$chord
            break
        fi
    done
    echo "with no program icewm opened a window for: $reacted"
    check "with no program, icewm opens a window for at least one chord" test "$reacted" != none
    finish
    exit
fi

# another program behind, for the window switcher to switch to
xmessage -geometry 300x100+10+10 another program &
pids+=($!)
wait_until "the other program" xdotool search --onlyvisible --name '^xmessage$'

start_program "$folder"
wait_until "the window to cover the task bar" eval 'shoot && covers_screen' || true
key a
wait_until "the first letter" shows 255 0 0 || true
before=$(visible_windows)

xdotool key --delay 30 "$chord"
# the letter after the chord comes after it in the server's queue: once it shows, the chord is done
xdotool key b
check "after $chord the next letter shows" wait_until "the letter after $chord" shows 0 255 0
# nothing tells from outside that icewm has done with a chord; what it opens it opens at once
sleep 0.2
shoot
check "after $chord the window still covers the screen" covers_screen
check "after $chord the program's window has the focus" has_focus
check "after $chord no window was mapped" no_new_windows "$before"
check "after $chord the program runs" program_alive

click 988 36 2
wait_for_exit
check "the hot spot still ends the program with status 0" test "$exit_status" = 0
finish
