#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Under icewm, another client takes the program's window, or the cover of a second monitor, away:
# minimises it, unmaps it or takes its full screen. It comes back, covering its monitor again, and
# the program's keyboard grab with it, so that the next letter shows and no other client gets the
# keyboard.
#   usage: taken_away.sh minimise|unmap|unfullscreen window|cover KEYBOARD_HOLDER
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_child_proof.sh"
way=$1 target=$2 holder=$3

folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red
picture "$folder/Slike/b.jpg" 400x600 lime
picture "$folder/Slike/empty.jpg" 400x600 yellow

if [ "$target" = cover ]; then
    start_x 2048x768
    xrandr --setmonitor left 1024/271x768/203+0+0 screen >/dev/null
    xrandr --setmonitor right 1024/271x768/203+1024+0 none >/dev/null
    second_monitor_right_of_first
else
    start_x 1024x768
fi
start_wm
start_program "$folder"
key a
wait_until "the first letter" shows_now screen_shows picture_corner=red || true

# second_monitor_covered: on the last screenshot, the second monitor is the background colour
second_monitor_covered() {
    screen_shows second_monitor.top_left=background second_monitor.bottom_right=background \
        second_monitor.centre=background second_monitor.bottom+0-7=background
}
# keyboard_kept: another client's grab of the keyboard fails
keyboard_kept() {
    local status=0
    "$holder" 0 >/dev/null 2>&1 || status=$?
    [ "$status" = 1 ] && return 0
    echo "another client could take the keyboard (status $status)" >&2
    return 1
}

taken=$window
if [ "$target" = cover ]; then
    check_eventually "the second monitor is covered" second_monitor_covered
    # the cover: the program's window, not a frame of icewm's, that fills the second monitor
    taken=
    for id in $(xdotool search --onlyvisible --class bigletters 2>/dev/null); do
        if [ "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep -E '^(X|WIDTH)=' |
            tr '\n' ' ')" = "X=1024 WIDTH=1024 " ]; then
            taken=$id
            break
        fi
    done
    check "the cover is found" test -n "$taken"
fi

case $way in
minimise) xdotool windowminimize "$taken" ;;
unmap) xdotool windowunmap "$taken" ;;
unfullscreen) wmctrl -i -r "$taken" -b remove,fullscreen ;;
esac
window_manager_done "$window"

# full_screen_again: the window manager keeps the taken window full screen, which a window of the
# screen's size but without that state is not: icewm would stack its task bar over it
full_screen_again() {
    wm_state_has "$taken" FULLSCREEN && return 0
    echo "the window manager has $taken as $(xprop -id "$taken" _NET_WM_STATE)" >&2
    return 1
}
check_eventually "after $way the window manager has it full screen again" full_screen_again
if [ "$target" = cover ]; then
    check_eventually "after $way the cover is back over the second monitor" second_monitor_covered
else
    check_eventually "after $way the window is back over the whole screen" \
        window_mapped Form1 -- screen_covered -- window_fills Form1
    check_eventually "after $way the keyboard is the program's again" keyboard_kept
fi
key b
check_eventually "after $way the next letter shows" screen_shows picture_corner=lime
check_eventually "after $way the program's window has the focus" has_focus
click hot_spot 2
wait_for_exit
check "the hot spot ends the program with status 0" test "$exit_status" = 0
finish
