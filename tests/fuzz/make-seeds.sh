#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Small pictures of each kind the loader meets, to start the fuzzer from.
#   usage: tests/fuzz/make-seeds.sh FOLDER
set -euo pipefail
folder=${1:?usage: $0 FOLDER}
mkdir -p "$folder"
source=(-size 48x64 gradient:red-blue -fill yellow -draw 'circle 24,32 24,12')
convert "${source[@]}" -quality 80 "$folder/baseline.jpg"
convert "${source[@]}" -quality 80 -interlace JPEG "$folder/progressive.jpg"
convert "${source[@]}" -quality 80 -colorspace Gray "$folder/gray.jpg"
convert "${source[@]}" -quality 80 -colorspace CMYK "$folder/cmyk.jpg"
convert "${source[@]}" -quality 80 -sampling-factor 1x1 -define jpeg:restart-interval=1 "$folder/restarts.jpg"
convert "${source[@]}" "$folder/picture.png"
convert "${source[@]}" "$folder/picture.gif"
convert "${source[@]}" "$folder/picture.bmp"
convert "${source[@]}" "$folder/picture.webp"
convert "${source[@]}" "$folder/picture.tiff"
# photos larger than the shown corner, stored turned, with an EXIF orientation: 3 and 6 decode
# stored rows from the bottom, 8 columns from the right
large=(-size 440x640 gradient:red-blue -fill yellow -draw 'circle 220,320 220,100' -quality 20)
for orientation in 3 6 8; do
    for interlace in none jpeg; do
        convert "${large[@]}" -interlace "$interlace" "$folder/stored.jpg"
        {
            head -c 2 "$folder/stored.jpg"
            printf '\xff\xe1\x00\x22Exif\x00\x00MM\x00\x2a\x00\x00\x00\x08\x00\x01'
            printf '\x01\x12\x00\x03\x00\x00\x00\x01\x00\x0'"$orientation"'\x00\x00\x00\x00\x00\x00'
            tail -c +3 "$folder/stored.jpg"
        } >"$folder/oriented-$orientation-$interlace.jpg"
    done
done
rm "$folder/stored.jpg"
