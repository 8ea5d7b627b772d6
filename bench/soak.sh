#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Soak: 100,000 key presses into the real window on a private X server, half of them for
# characters with a picture (1600 x 1200 photos), half for characters without one. Prints the
# resident memory, open file descriptors and X resources of the program as it goes.
#   usage: bench/soak.sh [KEYS]     (after script/test or script/run has built build/bigletters)
set -euo pipefail
cd "$(dirname "$0")/.."
. script/lib/packages.sh
need_packages xvfb xdotool imagemagick xrestop bc
keys=${1:-100000}
export BIGLETTERS=$PWD/build/bigletters LAYOUT_QUERY=$PWD/build/tests/layout_query
. tests/e2e/lib.sh

folder="$work/folder"
mkdir -p "$folder/Slike"
for letter in a b c d e f g h i j k l m; do
    convert -size 1600x1200 plasma:fractal -seed 7 -quality 90 "$folder/Slike/$letter.jpg"
done
picture "$folder/Slike/empty.jpg" 400x600 yellow
start_x 1024x768
start_program "$folder"

status() { grep -E "^$1:" "/proc/$app/status" | awk '{print $2}'; }
descriptors() { find "/proc/$app/fd" -mindepth 1 -maxdepth 1 | wc -l; }
x_resources() {
    # the server knows the program by its window's name
    xrestop -b -m 1 2>/dev/null | awk '
        /^[0-9]+ - / {mine = ($0 ~ /Form1|bigletters/)}
        mine && /(windows|GCs|pixmaps|pictures|glyphsets|total bytes) *:/ {
            gsub(/^[ \t]+/, ""); gsub(/ +: +/, " "); printf "%s, ", $0}'
}
# the program has caught up with the keys once its processor time stops growing
cpu() { awk '{print $14 + $15}' "/proc/$app/stat"; }
settle() {
    local last now same=0
    last=$(cpu)
    while [ $same -lt 4 ]; do
        sleep 0.1
        now=$(cpu)
        if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; fi
        last=$now
    done
}
report() {
    printf '%7d keys: RSS %6d kB, peak %6d kB, %d descriptors; X: %s\n' "$1" "$(status VmRSS)" \
        "$(status VmHWM)" "$(descriptors)" "$(x_resources)"
}

report 0
alphabet=abcdefghijklmnopqrstuvwxyz
chunk=1000
sent=0
start=$(date +%s.%N)
while [ $sent -lt "$keys" ]; do
    text=$(for _ in $(seq $chunk); do printf '%s' "${alphabet:$((RANDOM % 26)):1}"; done)
    xdotool type --delay 0 "$text"
    sent=$((sent + chunk))
    if [ $sent -eq 1000 ] || [ $((sent % 10000)) -eq 0 ]; then
        settle
        report "$sent"
        [ $sent -eq 1000 ] && after_first=$(status VmRSS)
    fi
done
settle
elapsed=$(echo "$(date +%s.%N) - $start" | bc)
report "$sent"
echo "RSS growth after the first 1000 keys: $(($(status VmRSS) - after_first)) kB"
echo "keys per second, typing and showing: $(echo "$sent / $elapsed" | bc)"
program_alive && echo "the program is alive"
click 988 36 2
wait_for_exit
echo "exit status: $exit_status"
