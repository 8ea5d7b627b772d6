# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# shellcheck disable=SC2154 # app and work come from lib.sh
# Helpers of the tests of slow pictures, sourced after lib.sh.

# big_photo FILE TOP_LEFT_COLOUR: a 4000 x 3000 progressive JPEG of grain, slow to decode
# however little of it is shown, with its shown corner in one colour
big_photo() {
    convert -size 4000x3000 xc:gray +noise Random -fill "$2" -draw "rectangle 0,0 399,599" -type TrueColor \
        -interlace Plane -quality 90 "$1"
}

# program_ended: the program is no longer running
program_ended() {
    kill -0 "$app" 2>/dev/null || return 0
    echo "the program still runs" >&2
    return 1
}
