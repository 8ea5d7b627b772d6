#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The login session on a 1600 x 1200 X server: the program at 1024 x 768 with nothing else, and the
# session script ends when the program ends.
. "$(dirname "$0")/lib.sh"
session=$(dirname "$0")/../../app/bigletters-session

folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red
picture "$folder/Slike/empty.jpg" 60x60 yellow

start_xephyr 1600x1200
bash "$session" --folder "$folder" >"$work/stdout" 2>"$work/stderr" &
app=$!
pids+=("$app")

check_eventually "the screen is 1024 x 768" screen_is 1024x768
check_eventually "the program fills the screen" \
    window_mapped Form1 -- screen_shows Form1.top_left=background Form1.bottom_right=background
key a
check_eventually "typing shows a picture" \
    screen_shows picture_corner=red Picture1.bottom_right-13-9=red
# nothing_recorded: the session, unlike the launcher, records no screen to put back
nothing_recorded() {
    local recorded
    recorded=$(find "$XDG_RUNTIME_DIR/bigletters" -name '*.xrandr*' 2>/dev/null)
    [ -z "$recorded" ] && return 0
    echo "recorded: $recorded" >&2
    return 1
}
check "nothing is recorded to put back" nothing_recorded
click hot_spot 2
wait_for_exit
check "the session script ends with the program, status 0" test "$exit_status" = 0
finish
