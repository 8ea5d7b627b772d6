#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A start with no session bus, as from a bare X session or the nested server: the program runs as
# ever, starts no bus of its own, and no process it started outlives it.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_child_proof.sh"

folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red

start_x 1024x768
# no bus named, and none at its usual place in the private runtime folder start_x made
unset DBUS_SESSION_BUS_ADDRESS
# a mark in the program's environment only, which every process it starts inherits, and
# whatever they start in turn
mark="BIGLETTERS_TEST_RUN=$work"

# marked_processes: the ids of running processes, the program's own excepted, whose environment
# carries this run's mark
marked_processes() {
    local environ pid
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/} pid=${pid%/environ}
        [ "$pid" = "${app:-}" ] && continue
        { tr '\0' '\n' <"$environ" | grep -qxF "$mark"; } 2>/dev/null &&
            echo "$pid $( { tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null)"
    done
    return 0
}
# none_marked: no process but the program carries the mark
none_marked() {
    local left
    left=$(marked_processes)
    [ -z "$left" ] && return 0
    echo "processes of this run left: $left" >&2
    return 1
}
(cd "$folder" && env "$mark" "$program") >"$work/stdout" 2>"$work/stderr" &
app=$!
pids+=("$app")
window=$(wait_for_window Form1 "$(load_scaled 5)") || true
key a
check_eventually "the program runs without a bus" screen_shows picture_corner=red
check "while it runs it has started no process" none_marked
click hot_spot 2
wait_for_exit
check "the hot spot ends the program with status 0" test "$exit_status" = 0
check "no process of the program outlives it" none_marked
finish
