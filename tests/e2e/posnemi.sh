#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bigletters-slike posnemi as a parent runs it, in a terminal (tmux), keys sent one at a time as
# the prompts appear, recording from a real PulseAudio server of its own whose default
# microphone is fed a voice from a WAV file; what it plays back goes to a second sink, recorded
# too. Each made sound is measured with ffmpeg's EBU R128 meter.
#   posnemi.sh alphabet | choices | replaces | no_microphone
. "$(dirname "$0")/lib.sh"

slike=${SLIKE:?set SLIKE to bigletters-slike}
case_name=${1:?which case}
pulse="$work/pulse"
mkdir -m 700 "$pulse"
export PULSE_SERVER="unix:$pulse/native"
terminal="$work/tmux.socket"

# start_sound_server [microphone]: PulseAudio on a private socket with a null sink "speaker" as
# the default output; with microphone, a null sink "feed" whose monitor, remapped as the source
# "microphone" (Qt offers no monitor as a microphone), is the default input
start_sound_server() {
    HOME="$pulse" XDG_RUNTIME_DIR="$pulse" PULSE_RUNTIME_PATH="$pulse/runtime" \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=true \
        --log-target=stderr \
        -L "module-native-protocol-unix socket=$pulse/native auth-anonymous=1" \
        -L "module-null-sink sink_name=speaker rate=48000 channels=1" \
        2>>"$work/pulseaudio.log" &
    pids+=($!)
    wait_until "the sound server" pactl info || { cat "$work/pulseaudio.log" >&2; exit 2; }
    pactl set-default-sink speaker
    [ "${1:-}" = microphone ] || return 0
    pactl load-module module-null-sink sink_name=feed rate=48000 channels=1 >/dev/null
    pactl load-module module-remap-source source_name=microphone master=feed.monitor \
        source_properties=device.description=Mikrofon >/dev/null
    pactl set-default-source microphone
}

# feed_voice TEXT: the microphone hears espeak-ng say TEXT, then 1.5 s of quiet, over and over
feed_voice() {
    espeak-ng -v sl -w "$work/voice.wav" "$1"
    ffmpeg -loglevel error -y -i "$work/voice.wav" -af apad=pad_dur=1.5 -ar 48000 -ac 1 \
        "$work/once.wav"
    ffmpeg -loglevel error -y -stream_loop 200 -i "$work/once.wav" "$work/feed.wav"
    pacat --playback -d feed --file-format=wav "$work/feed.wav" 2>>"$work/pacat.log" &
    pids+=($!)
}

# hear_speaker: records what the tool plays back
hear_speaker() {
    parec -d speaker.monitor --raw --format=s16le --rate=48000 --channels=1 \
        >"$work/speaker.raw" 2>>"$work/parec.log" &
    pids+=($!)
}

# walk ARGUMENT...: posnemi in a terminal of its own, its output kept in $work/out and its
# status in $work/status when it ends
walk() {
    rm -f "$work/status" "$work/out"
    tmux -S "$terminal" new-session -d -x 120 -y 50 \
        "$(printf '%q ' "$slike" posnemi --countdown 0 --into "$work/Slike" "$@") 2>'$work/err' | tee '$work/out'; echo \${PIPESTATUS[0]} >'$work/status'"
    pids+=("$(tmux -S "$terminal" display-message -p '#{pid}')")
}
prompts_shown() { [ "$(grep -c 'obdrži' "$work/out" 2>/dev/null)" -ge "$1" ]; }
# answer N KEY: once the N-th choice is asked for, presses KEY
answer() {
    poll_until 15 prompts_shown "$1" || { echo "no choice number $1 was asked for" >&2; return 1; }
    tmux -S "$terminal" send-keys -t 0 "$2"
}
ended() { [ -s "$work/status" ]; }
ended_with() { poll_until 15 ended && [ "$(cat "$work/status")" = "$1" ]; }

loudness() {
    ffmpeg -nostats -hide_banner -i "$1" -af ebur128=peak=true -f null - 2>&1 |
        awk '/^ +I:/ { i = $2 } /^ +Peak:/ { p = $2 } END { print i, p }'
}
# at_target FILE: a recorded sound, -23 LUFS within half a unit, true peak at most -1 dBTP, and
# a word's length
at_target() {
    local measured seconds
    measured=$(loudness "$1")
    seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$1")
    awk -v m="$measured" -v s="$seconds" 'BEGIN { split(m, v, " ")
        exit !(v[1] >= -23.5 && v[1] <= -22.5 && v[2] <= -1.0 && s >= 0.5 && s <= 4.2) }'
}
# speaker_heard: the play-back reached the speaker, louder than -40 dBFS at its peak
speaker_heard() {
    ffmpeg -hide_banner -f s16le -ar 48000 -ac 1 -i "$work/speaker.raw" -af volumedetect \
        -f null - 2>&1 | awk '/max_volume/ { exit !($5 > -40) }'
}

alphabet=(a b c č d e f g h i j k l m n o p r s š t u v z ž)
case $case_name in
alphabet)
    start_sound_server microphone
    feed_voice "a ... avto"
    hear_speaker
    walk
    for number in $(seq 1 ${#alphabet[@]}); do
        answer "$number" Enter || break
    done
    check "posnemi ends with status 0" ended_with 0
    for letter in "${alphabet[@]}"; do
        check "$letter is recorded at -23 LUFS, at most -1 dBTP" at_target "$work/Zvoki/$letter.ogg"
    done
    check "it tells how many were recorded" grep -q "Posnetih črk: 25, preskočenih: 0" "$work/out"
    check "each recording was played back" speaker_heard
    check "no temporary file is left" test -z "$(find "$work/Zvoki" -name '.*')"
    ;;
choices)
    start_sound_server microphone
    feed_voice "a ... avto"
    walk a b c
    answer 1 p     # a: again
    answer 2 Enter # a: kept
    answer 3 s     # b: skipped
    answer 4 Enter # c: kept
    check "posnemi ends with status 0" ended_with 0
    check "a recorded again is kept" at_target "$work/Zvoki/a.ogg"
    check "b skipped is not recorded" test ! -e "$work/Zvoki/b.ogg"
    check "c is kept" at_target "$work/Zvoki/c.ogg"
    check "the count tells it" grep -q "Posnetih črk: 2, preskočenih: 1" "$work/out"

    walk --new-only a b c
    answer 1 q
    check "with --new-only it ends with status 0" ended_with 0
    check "with --new-only only b is offered" grep -q '^\[1/1\]  B b' "$work/out"
    check "and the others are said to be left out" grep -q "Že posnetih črk (2) ne ponujam" "$work/out"

    before=$(sha256sum "$work/Zvoki/a.ogg")
    walk a b c
    answer 1 s # b comes first, as it has no sound
    answer 2 q # a, recorded before, comes after it
    check "posnemi ends with status 0 on q" ended_with 0
    check "the letter without a sound comes first" grep -q '^\[1/3\]  B b' "$work/out"
    check "the recorded ones come after it" grep -q '^\[2/3\]  A a' "$work/out"
    check "and are said to be recorded" grep -q "Za to črko posnetek že obstaja" "$work/out"
    check "quitting keeps what was there" test "$(sha256sum "$work/Zvoki/a.ogg")" = "$before"
    ;;
replaces)
    # a take of č from a phone, č.m4a, which the name rules pick before a new č.ogg: the new
    # take that posnemi announces as replacing it must be what č plays
    start_sound_server microphone
    feed_voice "če ... čebela"
    mkdir -p "$work/Zvoki"
    ffmpeg -loglevel error -y -i "$work/voice.wav" -c:a aac -f ipod "$work/Zvoki/č.m4a"
    before=$(sha256sum <"$work/Zvoki/č.m4a")
    walk č
    answer 1 Enter
    check "posnemi ends with status 0" ended_with 0
    check "it said the take replaces the letter's sound" grep -q "novi ga zamenja" "$work/out"
    check "č is recorded" at_target "$work/Zvoki/č.ogg"
    check "the old take is no longer where the keys find it" test ! -e "$work/Zvoki/č.m4a"
    check "it is whole in Zvoki/stari" test "$(sha256sum <"$work/Zvoki/stari/č.m4a")" = "$before"
    check "posnemi says where it went" \
        grep -qF "prejšnji zvok $work/Zvoki/č.m4a je zdaj $work/Zvoki/stari/č.m4a;" "$work/out"
    "$slike" check --json "$work/Slike" >"$work/check.json" || true
    # (the $key in single quotes is jq's own variable)
    # shellcheck disable=SC2016
    for key in č Č; do
        check "$key plays the new take, as check tells the program's rules" \
            jq -e --arg key "$key" '.keys[] | select(.key == $key) | .sound == "č.ogg"' \
            "$work/check.json"
    done
    ;;
no_microphone)
    start_sound_server
    walk a
    check "without a microphone posnemi ends with status 1" ended_with 1
    check "and says so" grep -q "mikrofona ni" "$work/err"
    check "nothing is written" test ! -e "$work/Zvoki"
    ;;
*)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac

finish
