#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws a sample picture folder: a card for each letter of the Slovenian alphabet, saved under the
# lower-case and the capital name, and a placeholder for every other key.
#   usage: script/lib/sample-pictures.sh FOLDER   (FOLDER/Slike is made)
set -euo pipefail
folder=${1:?usage: $0 FOLDER}/Slike
mkdir -p "$folder"
font=/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf

letters=(a b c č d e f g h i j k l m n o p r s š t u v z ž)
capitals=(A B C Č D E F G H I J K L M N O P R S Š T U V Z Ž)
for i in "${!letters[@]}"; do
    letter=${letters[$i]}
    capital=${capitals[$i]}
    hue=$((i * 360 / ${#letters[@]}))
    # a pastel card, a white disc and the letter in a deep shade of the card's colour
    convert -size 400x600 "xc:hsl($hue,70%,75%)" \
        -fill white -draw 'circle 200,300 200,110' \
        -fill "hsl($hue,80%,30%)" -font "$font" -pointsize 300 -gravity center \
        -annotate +0+10 "$letter" -quality 90 "$folder/$letter.jpg"
    cp "$folder/$letter.jpg" "$folder/$capital.jpg"
done
# the placeholder: a soft grey card with a smile
convert -size 400x600 xc:'#e8e8f0' -fill '#ffd84d' -stroke '#b08a00' -strokewidth 6 \
    -draw 'circle 200,300 200,160' -fill '#5a4500' -stroke none \
    -draw 'circle 155,265 155,250' -draw 'circle 245,265 245,250' \
    -fill none -stroke '#5a4500' -strokewidth 10 -draw 'arc 130,260 270,370 30,150' \
    -quality 90 "$folder/empty.jpg"
echo "sample pictures in $folder"
