# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures for the end-to-end tests and checks of how they show: sourced after lib.sh.

# exif_oriented IN OUT ORIENTATION: the JPEG IN with an EXIF segment declaring ORIENTATION (1-8),
# spliced in right after the start of the picture
exif_oriented() {
    local in=$1 out=$2 orientation=$3
    {
        head -c 2 "$in"
        # APP1 of 34 bytes: "Exif", a big-endian TIFF header, one IFD entry 0x0112 SHORT
        printf '\xff\xe1\x00\x22Exif\x00\x00MM\x00\x2a\x00\x00\x00\x08\x00\x01'
        printf '\x01\x12\x00\x03\x00\x00\x00\x01\x00\x0'"$orientation"'\x00\x00\x00\x00\x00\x00'
        tail -c +3 "$in"
    } >"$out"
}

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
