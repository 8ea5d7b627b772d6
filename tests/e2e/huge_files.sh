#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A file far larger than any picture (8 GB of nothing after a JPEG's first bytes, sparse, so it
# takes no disk) is refused from its size: its key shows the placeholder at once, other keys go
# on, and the hot spot ends the program at once, where reading it through took minutes.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_grab.sh"

slike="$work/folder/Slike"
mkdir -p "$slike"
picture "$slike/empty.jpg" 400x600 blue
picture "$slike/a.jpg" 400x600 lime
printf '\xff\xd8' >"$slike/b.jpg"
truncate -s 8G "$slike/b.jpg"

start_x 1024x768
start_program "$work/folder"

key b
check_eventually "the 8 GB file's key shows the placeholder" screen_shows Picture1.centre=blue
key a
check_eventually "the next key shows its picture" screen_shows Picture1.centre=lime
key b
check_eventually "and the huge file's key the placeholder again" screen_shows Picture1.centre=blue
click hot_spot 2
check_eventually "the hot spot ends the program" program_ended
wait_for_exit
check "with status 0" test "$exit_status" = 0
finish
