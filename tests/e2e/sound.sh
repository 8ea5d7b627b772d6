#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The keys' sounds on the real program, heard through a real PulseAudio: each format and the
# picture folder's name rules, a new key cutting the old sound, a key without a sound adding
# silence, a sound added while the program runs, --quiet, no server at all, a server that
# dies while the program runs and comes back, one that comes late, a cut without a click, and
# the hot spot while sounds decode, and the program without its sound module. CASE is one of
# formats, cuts, added, quiet, no_server, server_killed, late_server, no_click, exit_decoding,
# no_module.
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
say() { key "$1" && poll_until "$(load_scaled 1)" quietly heard "$1"; }

# cut_without_click FROM_S NAME: the first cut after that time, by NAME's sound, steps from one
# sample to the next no further than the cut sound's own largest step in the 200 ms before (a cut
# to silence in one sample steps several times as far)
cut_without_click() {
    local cut own correlation
    read -r cut own correlation < <("$sound_match" cut "$work/recording.raw" "$1" "$work/$2.raw")
    echo "the cut by $2 steps $cut at most, the sound cut $own (found at $correlation)" >&2
    awk -v c="$correlation" -v w="$same_wave" 'BEGIN { exit !(c >= w) }' || return 1
    # 1 % over the sound's own, for the recording's 16-bit rounding
    awk -v cut="$cut" -v own="$own" 'BEGIN { exit !(cut <= own * 1.01) }' && return 0
    keep_recording
    return 1
}

# slow_sound FILE: a WAV file of 4 000 noise samples at one sample a second, which takes the
# decoder long to bring to 48 kHz
slow_sound() {
    # le32 N: N as four bytes, the least significant first, in printf's escapes
    le32() { printf '\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24)); }
    {
        printf '%b' "RIFF$(le32 4036)WAVEfmt $(le32 16)\x01\x00\x01\x00$(le32 1)$(le32 2)"
        printf '%b' "\x02\x00\x10\x00data$(le32 4000)"
        head -c 4000 /dev/urandom
    } >"$1"
}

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
        poll_until "$(load_scaled 5)" grep -q "Zvoka »Zvoki/h.ogg« ni mogoče predvajati: datoteka ni zvok" \
        "$work/stderr"
    played_on=$(recorded_seconds)
    key h
    key a
    check "the program plays on" poll_until "$(load_scaled 5)" quietly heard_after "$played_on" a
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
    check "c, added while the program runs, says its sound" poll_until "$(load_scaled 10)" say c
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
    check "it says so once on standard error" poll_until "$(load_scaled 5)" \
        grep -q '^bigletters: Zvok ni na voljo (zvočni strežnik se je ustavil)' "$work/stderr"
    key a b a
    check_eventually "keys go on as ever" screen_shows picture_corner=red
    check "told once only" test "$(grep -c '^bigletters: Zvok ni na voljo' "$work/stderr")" -eq 1
    # a server started again, after keys that each tried it in vain: the next key is heard
    start_sound_server
    start_recording
    key a
    hear_eventually "a server started again is heard at the next key" a
    check "its return is told once" poll_until "$(load_scaled 5)" told_once '^bigletters: Zvok je spet na voljo'
    check "and the loss was told once" told_once '^bigletters: Zvok ni na voljo'
    ;;
late_server)
    # the program starts before its session's sound server, which comes two seconds on
    export PULSE_SERVER="unix:$sound_socket"
    started=$(x_clock)
    start_program "$folder"
    key a
    check "the missing server is told" poll_until 10 told_once '^bigletters: Zvok ni na voljo'
    poll_until 3 test "$(x_clock)" -ge $((started + 2000000)) || true
    start_sound_server
    start_recording
    key b
    hear_eventually "the next key after the server came is heard" b
    check "its coming is told once" poll_until "$(load_scaled 5)" told_once '^bigletters: Zvok je spet na voljo'
    check "and the missing server was told once" told_once '^bigletters: Zvok ni na voljo'
    ;;
no_click)
    # l a steady tone, with no pause to fall in: a cut anywhere in it clicks unless faded
    ffmpeg -v error -y -f lavfi -i "aevalsrc=0.5*sin(2*PI*440*t):s=48000:d=6" "$folder/Zvoki/l.wav"
    start_sound_server
    start_recording
    start_program "$folder"
    # l cut by b, each time at another point of it. A cut lands a few milliseconds after what
    # the server has taken; on a machine so busy that the sound's thread waits longer than that,
    # one cut may still land late and click, so one of the four may; without a fade every one
    # clicks
    clean=0
    for into in 0.3 0.55 0.8 1.05; do
        from=$(recorded_seconds)
        key l
        check "l starts its sound" poll_until 15 quietly sounding_after "$from"
        # at least the 200 ms before the cut that the cut is measured against
        wait_until "l to play on" recorded_beyond "$(plus "$(recorded_seconds)" "$into")"
        key b
        wait_until "b to play on" recorded_beyond "$(plus "$(recorded_seconds)" 1.0)"
        ! cut_without_click "$from" b || clean=$((clean + 1))
    done
    check "b cuts l without a click, at three of four points at least ($clean were clean)" \
        test "$clean" -ge 3
    ;;
exit_decoding)
    for letter in m n o p; do slow_sound "$folder/Zvoki/$letter.wav"; done
    start_sound_server
    start_program "$folder"
    # the folder's sounds decode ahead, and the keys decode theirs
    key m n o p
    click hot_spot 2
    clicked=$(x_clock)
    check "the hot spot ends the process at once, whatever decodes" poll_until 1 not running "$app"
    echo "  it ended $((($(x_clock) - clicked) / 1000)) ms after the click"
    check "with status 0" wait "$app"
    program_arguments=(--quiet)
    start_program "$folder"
    check "a second start runs: the single-instance lock was given back" program_alive
    check "and shows its window" test -n "$window"
    ;;
no_module)
    # The program copied alone, then beside a file of that name it must refuse; the real module
    # lies in its current folder and on LD_LIBRARY_PATH, where it must not be looked for. Each
    # time it runs silent, says why once, and reports it ran without sound.
    module=$(dirname "$program")/bigletters-sound.so
    alone=$work/alone
    mkdir "$alone"
    cp "$program" "$alone/bigletters"
    cp "$module" "$folder/bigletters-sound.so"
    export LD_LIBRARY_PATH
    LD_LIBRARY_PATH=$(dirname "$program")
    export BIGLETTERS_REPORT="$work/report"
    # a shared library the program links, which is no module of the program's
    foreign=$(ldd "$program" | awk '$1 ~ /^libxcb-screensaver/ { print $3 }')
    start_sound_server
    start_recording
    program=$alone/bigletters
    # module: what lies beside the copy as bigletters-sound.so, reason: what it is told
    for row in "none:knjižnice zvoka ni ne v" "text:alone/bigletters-sound.so« ni mogoče naložiti: " \
        "foreign:ni knjižnica zvoka te različice programa"; do
        what=${row%%:*}
        rm -f "$alone/bigletters-sound.so"
        case $what in
        text) echo "not a library" >"$alone/bigletters-sound.so" ;;
        foreign) cp "$foreign" "$alone/bigletters-sound.so" ;;
        esac
        : >"$BIGLETTERS_REPORT"
        start_program "$folder"
        key a
        check_eventually "without its module ($what), the program shows a's picture" \
            screen_shows picture_corner=red
        from=$(recorded_seconds)
        key b a
        check_eventually "and the next keys' pictures" screen_shows picture_corner=red
        check "it says once why it has no sound" poll_until 10 told_once \
            "^bigletters: Zvok ni na voljo (.*${row#*:}.*), zato program teče brez zvoka\.$"
        # written just after the line above, which may be all the program has done yet
        check "it reports that it ran without sound" \
            poll_until "$(load_scaled 5)" grep -qx no-sound "$BIGLETTERS_REPORT"
        wait_until "the recording to go on" recorded_beyond "$(plus "$from" 1.5)"
        check "it plays no sound" silent 0 "$(recorded_seconds)"
        check "and opens no sound stream" test -z "$(pactl list short sink-inputs)"
        click hot_spot 2
        wait_for_exit
        check "the hot spot ends it" test "$exit_status" = 0
    done
    # the same copy with the module beside it, as in the build tree, is heard
    cp "$module" "$alone/bigletters-sound.so"
    : >"$BIGLETTERS_REPORT"
    start_program "$folder"
    key a
    hear_eventually "with the module beside it, a says its sound" a
    check "and nothing is said of a missing module" test -z "$(grep -i knjižnic "$work/stderr")"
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
