# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers of the tests of slow pictures, sourced after lib.sh.

# shows_colour X Y R G B: a new screenshot has the colour at X Y, within JPEG's error
shows_colour() {
    shoot && near "$@"
}

# big_photo FILE TOP_LEFT_COLOUR: a 4000 x 3000 progressive JPEG of grain, slow to decode
# however little of it is shown, with its shown corner in one colour
big_photo() {
    convert -size 4000x3000 xc:gray +noise Random -fill "$2" -draw "rectangle 0,0 399,599" -type TrueColor \
        -interlace Plane -quality 90 "$1"
}

# within SECONDS DESCRIPTION COMMAND...: polls COMMAND until it succeeds or SECONDS have passed
# by the clock, however long each try takes
within() {
    local deadline=$(($(date +%s%N) + $1 * 1000000000)) what=$2
    shift 2
    until "$@" >/dev/null 2>&1; do
        if [ "$(date +%s%N)" -gt "$deadline" ]; then
            echo "gave up waiting for $what" >&2
            return 1
        fi
        sleep 0.05
    done
}
