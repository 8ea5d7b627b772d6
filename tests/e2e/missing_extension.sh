#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An X server without one of the extensions the program uses, as Xwayland has no MIT-SCREEN-SAVER:
# the program starts, shows letters and ends by the hot spot; it says once, on standard error,
# what it does without.
#   usage: missing_extension.sh EXTENSION WHAT_IS_SAID
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_child_proof.sh"
extension=$1 said=$2

folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red
picture "$folder/Slike/b.jpg" 400x600 lime

start_x 1024x768 -extension "$extension"
# the fixture itself: the server really lacks the extension
check "the X server has no $extension" not sh -c "xdpyinfo -queryExtensions | grep -qw -- '$extension'"

start_program "$folder"
key a
check_eventually "a letter shows its picture" screen_shows picture_corner=red Form1.bottom_right=background
key b
check_eventually "and the next one" screen_shows picture_corner=lime
check "the program says once what it does without" said_times 1 "$extension.*$said"
click hot_spot 2
wait_for_exit
check "the hot spot ends the program with status 0" test "$exit_status" = 0
check "nothing broke the X connection" not grep -q 'connection broke' "$work/stderr"
finish
