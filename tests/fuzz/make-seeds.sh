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
