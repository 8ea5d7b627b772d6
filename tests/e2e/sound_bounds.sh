#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sound files whose stream would blow up in the decoder: four WAV files of 4 KB whose header says
# 1 Hz, which resampled to 48 kHz are 760 MB each. The program refuses each from its stream's
# rate, says why once, and keeps to the README's memory: 56 MB with the sample voices, and the
# sound cache's 64 MiB over that at the most.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_sound.sh"

folder="$work/folder"
mkdir -p "$folder/Slike" "$folder/Zvoki"
picture "$folder/Slike/empty.jpg" 60x60 yellow
# wav_at_1_hz FILE: a 16-bit mono PCM header at 1 frame a second, and 4000 bytes of noise
wav_at_1_hz() {
    {
        printf 'RIFF\xc4\x0f\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00'
        printf '\x01\x00\x00\x00\x02\x00\x00\x00\x02\x00\x10\x00data\xa0\x0f\x00\x00'
        head -c 4000 /dev/urandom
    } >"$1"
}
letters=(a b c d)
for letter in "${letters[@]}"; do
    wav_at_1_hz "$folder/Zvoki/$letter.wav"
done

start_x 1024x768
start_sound_server
start_program "$folder"
# refused_with_its_rate LETTER: standard error says once why that key is silent; until it does,
# the key again (a key that comes before the folder's first listing has no sound to look for)
refused_with_its_rate() {
    [ "$(grep -c "Zvoki/$1.wav« ni mogoče predvajati: .*1 Hz" "$work/stderr")" -eq 1 ] && return
    key "$1"
    return 1
}
for letter in "${letters[@]}"; do
    check_within 20 "$letter.wav is refused for its rate, and told once" \
        refused_with_its_rate "$letter" -- program_alive
done
peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$app/status")
bound_kb=$((56000 + 64 * 1024))
check "the program's peak memory ($peak_kb kB) is within $bound_kb kB" test "$peak_kb" -le "$bound_kb"
finish
