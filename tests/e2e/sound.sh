#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The keys' sounds on the real program, heard through a real PulseAudio: each format and the
# picture folder's name rules, a new key cutting the old sound, a key without a sound adding
# silence, a sound added while the program runs, --quiet, no server at all, and a server that
# dies while the program runs. CASE is one of formats, cuts, added, quiet, no_server,
# server_killed.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_sound.sh"

case=${1:?which case}
folder="$work/folder"
mkdir -p "$folder/Slike" "$folder/Zvoki"
picture "$folder/Slike/a.jpg" 100x100 red
picture "$folder/Slike/b.jpg" 100x100 blue
picture "$folder/Slike/empty.jpg" 60x60 yellow
voice "$folder/Zvoki/a.wav" "a, avto"
reference "$folder/Zvoki/a.wav" a
voice "$folder/Zvoki/b.ogg" "be, banana" -c:a libvorbis
reference "$folder/Zvoki/b.ogg" b

# pictures_work: the letters and pictures work as they do without sound
pictures_work() {
    key a
    check_eventually "a shows its picture" \
        screen_shows picture_corner=red -- region_dark Crka '>' 8000
    keep_shot a
    key b
    check_eventually "b shows its picture and another letter" \
        screen_shows picture_corner=blue -- region_changed Crka a
    key x
    check_eventually "x, without a picture, shows the placeholder" \
        screen_shows picture_corner=yellow
}

# plus SECONDS SECONDS: their sum, to the millisecond
plus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", a + b }'; }
# sounding_after SECONDS: the recording holds sound after that time
sounding_after() { ! silent "$1" "$(recorded_seconds)"; }
# told_once PATTERN: standard error has exactly one line that matches
told_once() { [ "$(grep -c "$1" "$work/stderr")" -eq 1 ]; }
# earlier SECONDS SECONDS: whether the first is the earlier
earlier() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# say LETTER: the key, then up to a second for its sound
say() { key "$1" && poll_until 1 quietly heard "$1"; }

start_x 1024x768
case $case in
formats)
    # each format by its content, and names as parents make them
    voice "$folder/Zvoki/c.opus" "ce, copata" -c:a libopus
    reference "$folder/Zvoki/c.opus" c
    voice "$folder/Zvoki/d.mp3" "de, drevo" -c:a libmp3lame
    reference "$folder/Zvoki/d.mp3" d
    voice "$folder/Zvoki/e.m4a" "e, eko" -c:a aac -f ipod
    reference "$folder/Zvoki/e.m4a" e
    voice "$folder/Zvoki/F.WAV" "ef, figa"
    reference "$folder/Zvoki/F.WAV" f
    voice "$folder/Zvoki/g.wav" "ge, gos" -c:a libmp3lame -f mp3 # an MP3 named .wav
    reference "$folder/Zvoki/g.wav" g
    printf 'not a sound\n' >"$folder/Zvoki/h.ogg"
    start_sound_server
    start_recording
    start_program "$folder"
    for letter in a b c d e f g; do
        key "$letter"
        hear_eventually "$letter says its sound" "$letter"
    done
    key h
    check "a file that is no sound is told once on standard error" \
        poll_until 5 grep -q "Zvoka »Zvoki/h.ogg« ni mogoče predvajati: datoteka ni zvok" \
        "$work/stderr"
    key h
    key a
    hear_eventually "the program plays on" a
    check "and the bad file was told of once" test "$(grep -c 'Zvoki/h.ogg' "$work/stderr")" -eq 1
    ;;
cuts)
    voice "$folder/Zvoki/l.wav" "el, lonec, lisica, lev, luna, lopata, lokomotiva, limona"
    reference "$folder/Zvoki/l.wav" l
    start_sound_server
    start_recording
    start_program "$folder"
    # l's long sound, cut by b as soon as it is heard
    l_pressed=$(recorded_seconds)
    key l
    # up to 15 s: a ThreadSanitizer build decodes its five seconds at the key that slowly
    check "l starts its sound" poll_until 15 quietly sounding_after "$l_pressed"
    key b
    hear_eventually "b says its sound" b
    check "b cut l: the rest of l is not in the recording" not_heard l 1.5 1.0
    # a key without a sound stops the sound that plays, and adds silence
    l_pressed=$(recorded_seconds)
    key l
    check "l sounds again" poll_until 15 quietly sounding_after "$l_pressed"
    l_heard=$(recorded_seconds)
    key x
    x_pressed=$(recorded_seconds)
    wait_until "the recording to go on for a second" \
        recorded_beyond "$(plus "$x_pressed" 1.2)"
    check "x, without a sound, leaves silence after it" \
        silent "$(plus "$x_pressed" 0.15)" "$(plus "$x_pressed" 1.1)"
    # l says eight words, over five seconds
    check "x came while l still played" earlier "$x_pressed" "$(plus "$l_heard" 4.0)"
    ;;
added)
    # the folder is listed again once it changes, and the new sound's key finds it; the file is
    # made elsewhere and moved in whole, as a parent's file manager does
    voice "$work/c.wav" "ce, copata"
    reference "$work/c.wav" c
    start_sound_server
    start_recording
    start_program "$folder"
    key a
    hear_eventually "a says its sound" a
    mv "$work/c.wav" "$folder/Zvoki/c.wav"
    check "c, added while the program runs, says its sound" poll_until 10 say c
    ;;
quiet)
    program_arguments=(--quiet)
    start_sound_server
    start_recording
    start_program "$folder"
    pictures_work
    started=$(recorded_seconds)
    wait_until "the recording to go on" recorded_beyond "$(plus "$started" 1.0)"
    check "--quiet plays no sound" silent 0 "$(recorded_seconds)"
    check "--quiet opens no sound stream" test -z "$(pactl list short sink-inputs)"
    check "and says nothing of sound" test "$(grep -c -i zvok "$work/stderr")" -eq 0
    ;;
no_server)
    # a socket path where nothing answers
    export PULSE_SERVER="unix:$work/no-such-server"
    start_program "$folder"
    check "the program starts" program_alive
    pictures_work
    key a b a
    check_eventually "keys go on as ever" screen_shows picture_corner=red
    # told at the first sound that cannot be heard, once it is decoded
    check "the missing server is told once on standard error" \
        poll_until 10 told_once '^bigletters: Zvok ni na voljo'
    # Qt's sound plugin says its own word on it, under the program's name too
    check "every line on standard error is the program's" \
        test -z "$(grep -v '^bigletters: ' "$work/stderr")"
    ;;
server_killed)
    start_sound_server
    start_recording
    start_program "$folder"
    key a
    hear_eventually "a says its sound" a
    stop_sound_server
    pictures_work
    check "the program runs on without its server" program_alive
    check "it says so once on standard error" poll_until 5 \
        grep -q '^bigletters: Zvok ni na voljo (zvočni strežnik se je ustavil)' "$work/stderr"
    key a b a
    check_eventually "keys go on as ever" screen_shows picture_corner=red
    check "told once only" test "$(grep -c '^bigletters: Zvok ni na voljo' "$work/stderr")" -eq 1
    # a server started again: the next keys find it, after the few seconds between tries
    start_sound_server
    start_recording
    check "a server started again is heard" poll_until 10 say a
    check "and its return is told" grep -q '^bigletters: Zvok je spet na voljo' "$work/stderr"
    ;;
*)
    echo "no case $case" >&2
    exit 2
    ;;
esac

click hot_spot 2
wait_for_exit
check "the hot spot ends the program" test "$exit_status" = 0
finish
