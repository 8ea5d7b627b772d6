#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What bigletters-slike make --force says it made is what the real program plays, heard through
# a real PulseAudio: over an older č.m4a, which the name rules pick before a new č.ogg, and over
# a 45 s h.m4a, which they pick first too and the program refuses, so that h stayed silent.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_sound.sh"

slike=${SLIKE:?set SLIKE to bigletters-slike}
folder="$work/folder"
mkdir -p "$folder/Slike" "$folder/Zvoki"
picture "$folder/Slike/empty.jpg" 60x60 yellow
# the old sounds: a tone for č, nothing like a voice, and a voice far too long for h
ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=0.6 -ar 48000 -ac 1 -c:a aac \
    -f ipod "$folder/Zvoki/č.m4a"
reference "$folder/Zvoki/č.m4a" old_c
espeak-ng -v sl -w "$work/ha.wav" "ha, hiša"
ffmpeg -v error -y -stream_loop -1 -i "$work/ha.wav" -t 45 -c:a aac -f ipod "$folder/Zvoki/h.m4a"
# the new takes, made as a parent makes them
espeak-ng -v sl -w "$work/new-c.wav" "če, čebela"
espeak-ng -v sl -w "$work/new-h.wav" "ha, hruška"
"$slike" make --force --into "$folder/Slike" "č=$work/new-c.wav" "h=$work/new-h.wav" \
    >"$work/make.out" 2>&1 || true
check "make wrote both" test -f "$folder/Zvoki/č.ogg" -a -f "$folder/Zvoki/h.ogg"
reference "$folder/Zvoki/č.ogg" new_c
reference "$folder/Zvoki/h.ogg" new_h

# record_anew: a recording of its own from now on, so that a later key's sound is told from an
# earlier key's, and each search is through a few seconds only
record_anew() {
    if [ -n "${recorder:-}" ]; then
        kill "$recorder" 2>/dev/null || true
        wait "$recorder" 2>/dev/null || true
    fi
    start_recording
    recorder=${pids[-1]}
}

# says KEY NAME: the key, in a recording of its own, then up to 3 s (on an idle machine) for the
# reference; pressed again by a poll, as a busy machine's dropouts can break a sound's first play
says() { record_anew && key "$1" && poll_until "$(load_scaled 3)" quietly heard "$2"; }

start_x 1024x768
xmodmap -e "keycode 93 = ccaron Ccaron"
start_sound_server
start_program "$folder"
# key | what it is | the take it plays | the sound it played before, if any
for row in "ccaron|č|new_c|old_c" "Ccaron|Shift+č|new_c|old_c" "h|h, silent before,|new_h|"; do
    IFS='|' read -r key what take old <<<"$row"
    check "$what plays the take make made" poll_until 40 says "$key" "$take"
    [ -z "$old" ] || check "$what does not play the old tone" not_heard "$old"
done

click hot_spot 2
wait_for_exit
check "the hot spot ends the program" test "$exit_status" = 0
finish
