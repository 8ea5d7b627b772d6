#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A start from a terminal of a Wayland desktop, where DISPLAY names its Xwayland: the program
# chooses X11 of its own accord, where it can hold the keyboard, and not Qt's Wayland platform.
# The Wayland desktop is a headless weston; the X server is a private Xvfb.
#   usage: wayland_session.sh [chosen]   with "chosen", QT_QPA_PLATFORM=wayland is the user's
#                                        choice, and the program keeps to it
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_child_proof.sh"
chosen=${1:-}

folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red

start_x 1024x768
weston --backend=headless-backend.so --socket=wayland-test --idle-time=0 --no-config \
    >"$work/weston.log" 2>&1 &
pids+=($!)
wait_until "weston's socket" test -S "$XDG_RUNTIME_DIR/wayland-test" || exit 2
export WAYLAND_DISPLAY=wayland-test XDG_SESSION_TYPE=wayland

if [ "$chosen" = chosen ]; then
    export QT_QPA_PLATFORM=wayland
    start_program "$folder" nowait
    check "on the platform the user chose it says it cannot hold the keyboard" \
        wait_until "the line" said_times 1 'platformi »wayland«'
    check "and shows no window on X" not window_shown Form1
    check "it runs on" program_alive
    finish
    exit
fi

start_program "$folder"
check "the program's window shows on the X server" window_mapped Form1
key a
check_eventually "a letter shows" screen_shows picture_corner=red Form1.bottom_right=background
check "it holds the keyboard, with no word of a platform without it" said_times 0 'platformi'
click hot_spot 2
wait_for_exit
check "the hot spot ends the program with status 0" test "$exit_status" = 0
finish
