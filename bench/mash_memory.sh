#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Resident memory of the real program while keys outpace the decodes of 24 MP 4:4:4 progressive
# photos (about 144 MB of coefficients each), on a private Xvfb: before the keys, its peak
# (VmHWM), and once it has settled after them. Run after a build into build/.
#   bench/mash_memory.sh [SECONDS]      BIGLETTERS=PATH measures another build of the program
set -euo pipefail
cd "$(dirname "$0")/.."
. script/lib/x_server.sh

seconds=${1:-10}
work=$(mktemp -d)
app=
program=$(realpath "${BIGLETTERS:-build/bigletters}")
cleanup() {
    if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
    if [ -n "${xvfb_pid:-}" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/Slike"
echo "drawing a 24 MP 4:4:4 progressive photo"
convert -size 6000x4000 gradient:orange-navy -attenuate 0.6 +noise Gaussian \
    -sampling-factor 1x1 -interlace Plane -quality 92 "$work/photo.jpg"
# more photos than the cache keeps (32), typed round and round: every key is a new decode
letters=({a..z} {0..9})
for letter in "${letters[@]}"; do cp "$work/photo.jpg" "$work/Slike/$letter.jpg"; done
convert -size 400x600 xc:white "$work/Slike/empty.jpg"

start_xvfb 1024x768x24 "$work/xvfb.log"
(cd "$work" && exec env QT_QPA_PLATFORM=xcb "$program") &
app=$!
wait_for_window Form1 10 >/dev/null

kb() { awk -v key="$1:" '$1 == key { print $2 }' "/proc/$app/status"; }
ticks() { awk '{ print $14 + $15 }' "/proc/$app/stat"; }
# idle: no processor time used over half a second
settle() {
    local before after
    while :; do
        before=$(ticks)
        sleep 0.5
        after=$(ticks)
        [ "$before" = "$after" ] && return
    done
}
settle
start_kb=$(kb VmRSS)
end=$(($(x_clock) + seconds * 1000000))
while [ "$(x_clock)" -lt "$end" ]; do
    xdotool key --delay 40 "${letters[@]}"
done
peak_kb=$(kb VmHWM)
settle
settled_kb=$(kb VmRSS)
printf 'resident memory, %s s of keys over %s new photos: before %d MB, peak %d MB, settled %d MB\n' \
    "$seconds" "${#letters[@]}" $((start_kb / 1024)) $((peak_kb / 1024)) $((settled_kb / 1024))
