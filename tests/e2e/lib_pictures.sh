# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# shellcheck disable=SC2154 # work and the point come from lib.sh
# Pictures for the end-to-end tests and checks of how they show: sourced after lib.sh.

# exif_oriented IN OUT ORIENTATION: the JPEG IN with an EXIF segment declaring ORIENTATION (1-8),
# spliced in right after the start of the picture by the tests' fixture tool
exif_oriented() { "$TEST_PHOTO" exif "$1" "$2" "$3"; }

# shows_exactly POINT FILE: the last screenshot holds FILE's pixels, exactly, from POINT (see point)
# on
shows_exactly() {
    local size differing
    point "$1" || return 2
    size=$(identify -format '%wx%h' "$2")
    convert "$work/shot.png" -crop "${size}+$point_x+$point_y" +repage "$work/region.png"
    differing=$(compare -metric AE "$work/region.png" "$2" null: 2>&1 || true)
    [ "$differing" = 0 ] && return 0
    echo "$differing pixels of the screen at $point_x,$point_y differ from $2" >&2
    return 1
}
