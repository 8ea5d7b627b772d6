#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One run per display: a second start ends at once with status 0 and leaves the first alone;
# after the first run is killed nothing stops the next one.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_child_proof.sh"

folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red
picture "$folder/Slike/empty.jpg" 400x600 yellow

start_x 1024x768
start_wm
start_program "$folder"
first=$app

second_status=0
(cd "$folder" && timeout "$(load_scaled 10)" "$program") >"$work/second.out" 2>"$work/second.err" || second_status=$?
check "a second start ends with status 0" test "$second_status" = 0
check "a second start says why on standard error" \
    grep -q 'Program že teče na tem zaslonu' "$work/second.err"
check "there is still one window" test "$(xdotool search --onlyvisible --name '^Form1$' | wc -l)" = 1
check "the first run goes on" program_alive
key a
check_eventually "the first run still shows letters" screen_shows picture_corner=red
check "the first run still has the focus" has_focus

# a run that crashes leaves nothing behind that blocks the next
kill -KILL "$first"
wait "$first" 2>/dev/null || true
wait_until "the killed run's window to go" no_window Form1 || true
start_program "$folder"
check "after a crash the next start opens its window" window_shown Form1
key a
check_eventually "after a crash the next start shows letters" screen_shows picture_corner=red

click hot_spot 2
wait_for_exit
check "the hot spot ends the program with status 0" test "$exit_status" = 0
finish
