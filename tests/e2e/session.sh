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

check "the screen is 1024 x 768" \
    wait_until "a 1024 x 768 screen" eval 'test "$(screen_size)" = 1024x768'
check "the program fills the screen" \
    eval 'wait_until "the window" xdotool search --onlyvisible --name "^Form1$" &&
        wait_until "the program" eval "shoot && background 0 0 && background 1023 767"'
key a
check "typing shows a picture" \
    wait_until "a's picture" eval 'shoot && near 505 81 255 0 0 && near 890 670 255 0 0'
check "nothing is recorded to put back" \
    eval 'test -z "$(find "$XDG_RUNTIME_DIR/bigletters" -name "*.xrandr*" 2>/dev/null)"'
click 988 36 2
wait_for_exit
check "the session script ends with the program, status 0" test "$exit_status" = 0
finish
