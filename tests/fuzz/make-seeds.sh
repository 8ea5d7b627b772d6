#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Small pictures of each kind the loader meets, to start the fuzzer from.
#   usage: tests/fuzz/make-seeds.sh FOLDER TEST_PHOTO
# TEST_PHOTO is the tests' fixture tool (build/tests/test_photo), which writes the EXIF tags.
set -euo pipefail
folder=${1:?usage: $0 FOLDER TEST_PHOTO}
test_photo=${2:?usage: $0 FOLDER TEST_PHOTO}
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
        "$test_photo" exif "$folder/stored.jpg" "$folder/oriented-$orientation-$interlace.jpg" \
            "$orientation"
    done
done
rm "$folder/stored.jpg"
