#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Under icewm a window manager chord leaves the program as it was: focus, cover, no new window,
# and the next letter shows. The same holds while the program's "Napaka" box shows, which keeps
# the keyboard grab: the chord does nothing, and Enter still closes the box.
#   usage: child_proof.sh CHORD      one chord (xdotool names) on the running program
#          child_proof.sh CHORD box  the chord while the box of a missing placeholder shows
#          child_proof.sh CHORD late_window_manager
#                                    the chord right after the first letter, on a window that the
#                                    window manager mapped late, as under load
#          child_proof.sh control    the chords with no program: icewm reacts to some of them
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_child_proof.sh"
chord=$1 box=${2:-}
chords=(alt+Tab super ctrl+Escape alt+space alt+F4 Menu ctrl+alt+Delete)

folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red
picture "$folder/Slike/b.jpg" 400x600 lime
# without a placeholder the first key with no picture of its own opens the box
[ "$box" = box ] || picture "$folder/Slike/empty.jpg" 400x600 yellow

start_x 1024x768
start_wm
window_manager=${pids[-1]}
# another program behind, for the window switcher to switch to
xmessage -geometry 300x100+10+10 another program &
pids+=($!)
other=$(wait_for_window xmessage "$(load_scaled 5)") || exit 2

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

if [ "$box" = late_window_manager ]; then
    # icewm holds the map request until it goes on, so the program's first grab finds its window
    # not yet viewable; the program is let start until its main thread waits for events
    kill -STOP "$window_manager"
    start_program "$folder" nowait
    wait_until "the program to wait for the window manager" main_thread_waits "$app" || true
    kill -CONT "$window_manager"
    window=$(wait_for_window Form1 "$(load_scaled 5)") || exit 2
    box=
else
    start_program "$folder"
fi
wait_until "the window to cover the task bar" shows_now screen_covered || true
key a
wait_until "the first letter" shows_now screen_shows picture_corner=red || true

# no_new_windows_but_edges BEFORE: no_new_windows, where icewm's own screen edges, which it maps
# when the box goes with no chord at all, do not count
no_new_windows_but_edges() {
    local appeared
    appeared=$(new_windows "$1" | grep -v ' IceEdge$' || true)
    [ -z "$appeared" ] && return 0
    echo "new windows: $appeared" >&2
    return 1
}

if [ "$box" = box ]; then
    key x
    wait_until "the box titled Napaka" window_shown Napaka || true
    window_manager_done "$window"
    before=$(visible_windows)
    key "$chord"
    # Enter after the chord: once the box has closed, the program has had the chord, and the
    # window manager whatever of it the grab left it
    key Return
    check_eventually "after $chord Enter closes the box" no_window Napaka
    window_manager_done "$window"
    check "while the box showed, $chord mapped no window" no_new_windows_but_edges "$before"
    key b
    check_eventually "after $chord and the box the next letter shows" screen_shows picture_corner=lime
    check_eventually "after $chord and the box the window still covers the screen" screen_covered
    check "after $chord and the box the program's window has the focus" has_focus
    click hot_spot 2
    wait_for_exit
    check "the hot spot still ends the program with status 0" test "$exit_status" = 0
    finish
    exit
fi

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
