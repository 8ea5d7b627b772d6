#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where the session bus offers the desktop's screen saver, the program holds it off while it runs
# and lets it go when it ends; a service that never answers delays neither the start nor the end.
#   usage: desktop_screen_saver.sh FAKE_SERVICE [silent]
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_child_proof.sh"
service=$1 silent=${2:-}

folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red

start_x 1024x768
# a private session bus, with a stand-in for the desktop's screen saver on it
fifo="$work/busfd"
mkfifo "$fifo"
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$fifo" 2>"$work/bus.log" &
pids+=($!)
read -r -t 10 DBUS_SESSION_BUS_ADDRESS <"$fifo" || { echo "no session bus" >&2; exit 2; }
export DBUS_SESSION_BUS_ADDRESS
"$service" ${silent:+"$silent"} >"$work/saver.log" &
pids+=($!)
wait_until "the screen saver service" grep -q ready "$work/saver.log"

if [ "$silent" = silent ]; then
    # the window and the first letter within the checks' usual few seconds, where D-Bus's own
    # timeout of a call is 25 s
    start_program "$folder" nowait
    check_eventually "the program asks the service to hold the screen saver off" \
        grep -q '^Inhibit 1 bigletters ' "$work/saver.log"
    check_eventually "its window shows while the service keeps silent" window_shown Form1
    key a
    check_eventually "and a letter shows" screen_shows picture_corner=red Form1.bottom_right=background
    click hot_spot 2
    wait_for_exit
    check "the hot spot ends the program with status 0" test "$exit_status" = 0
    finish
    exit
fi

start_program "$folder"
check_eventually "the program holds the desktop's screen saver off" \
    grep -q '^Inhibit 1 bigletters ' "$work/saver.log"
key a
check_eventually "and runs as ever" screen_shows picture_corner=red
check "it has not let go yet" not grep -q UnInhibit "$work/saver.log"

click hot_spot 2
wait_for_exit
check "the hot spot ends the program with status 0" test "$exit_status" = 0
# the program waits for the service's answer before it ends, but half a second at most: on a busy
# machine the service may take the call after the program has gone
check_eventually "on the way out it lets the screen saver go" grep -qx 'UnInhibit 1' "$work/saver.log"
finish
