#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bigletters-slike make on hostile and on ordinary sources: wall time and peak memory of each
# run, and how long Ctrl+C and SIGTERM take to end a run mid-decode. Run by hand after a build:
#   bench/slike_sources.sh [BIGLETTERS-SLIKE]       (build/bigletters-slike unless told)
# Needs ImageMagick, Python 3 and GNU time (/usr/bin/time).
set -euo pipefail
slike=$(realpath "${1:-build/bigletters-slike}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# sources: a camera's photo, a progressive one of noise (slow to decode), sparse files, a bomb
convert -size 6000x4000 plasma:red-blue -quality 92 photo24.jpg
convert -size 6000x4000 xc:gray +noise Random -quality 85 -interlace JPEG noise24p.jpg
truncate -s 3G sparse3g.jpg && printf '\377\330' | dd of=sparse3g.jpg conv=notrunc status=none
truncate -s 64G sparse64g.jpg && printf '\377\330' | dd of=sparse64g.jpg conv=notrunc status=none
# a PNG of 16000 x 16000 white pixels, 768 MB decoded, in under a megabyte (ImageMagick's
# policy refuses to make one this large)
python3 - <<'PYTHON'
import struct, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
side = 16000
row = b'\0' + b'\xff' * (3 * side)
packer = zlib.compressobj(9)
data = b''.join(packer.compress(row) for _ in range(side)) + packer.flush()
with open('bomb.png', 'wb') as out:
    out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', side, side, 8, 2, 0, 0, 0))
              + chunk(b'IDAT', data) + chunk(b'IEND', b''))
PYTHON

printf '%-28s %10s %10s %8s\n' source seconds "peak MB" status
for source in photo24.jpg noise24p.jpg sparse3g.jpg sparse64g.jpg bomb.png; do
    rm -rf out
    status=0
    /usr/bin/time -f '%e %M' -o time.txt "$slike" make --into out "a=$source" >/dev/null 2>&1 ||
        status=$?
    read -r seconds kilobytes < <(tail -n 1 time.txt)
    printf '%-28s %10s %10s %8s\n' "$source ($(du -h --apparent-size "$source" | cut -f1))" \
        "$seconds" "$((kilobytes / 1024))" "$status"
done

# stop_time SIGNAL: seconds from the signal to the end of a run busy decoding a 24 MP progressive photo of noise
stop_time() {
    rm -rf out
    "$slike" make --into out "a=noise24p.jpg" >/dev/null 2>&1 &
    local maker=$! start end
    # it is decoding once it has read past the file's header
    sleep 0.3
    start=$(date +%s.%N)
    kill -"$1" "$maker"
    wait "$maker" || true
    end=$(date +%s.%N)
    awk -v start="$start" -v end="$end" 'BEGIN { printf "%.2f", end - start }'
}
for signal in INT TERM; do
    printf 'SIG%s mid-decode ends make in %s s; left in the folder: %s\n' "$signal" \
        "$(stop_time "$signal")" "$(find out -mindepth 1 2>/dev/null | wc -l)"
done
