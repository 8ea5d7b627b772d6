#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bigletters-slike make on voice recordings as parents bring them: a phone's M4A, MP3, Ogg, WAV,
# one with a long silence before the voice, one clipped, one 10 s long, a quiet Opus. Each is
# measured afterwards with ffmpeg's own EBU R128 meter, not with the tool's: its loudness, its
# true peak, its length; the write is safe: nothing overwritten, no file written through a
# link; what make says it made is what the letter's keys play, by the name rules as check
# tells them, the files in its way moved aside whole; and check calls a refused sound's key silent.
. "$(dirname "$0")/lib.sh"

slike=${SLIKE:?set SLIKE to bigletters-slike}

# status_of COMMAND...: prints the command's exit status, its output in $work/out and $work/err
status_of() {
    local status=0
    "$@" >"$work/out" 2>"$work/err" || status=$?
    echo "$status"
}

# loudness FILE: "INTEGRATED TRUE-PEAK" as ffmpeg's ebur128 filter measures the whole file
loudness() {
    ffmpeg -nostats -hide_banner -i "$1" -af ebur128=peak=true -f null - 2>&1 |
        awk '/^ +I:/ { i = $2 } /^ +Peak:/ { p = $2 } END { print i, p }'
}
duration() { ffprobe -v error -show_entries format=duration -of csv=p=0 "$1"; }
# at_target FILE: -23 LUFS within half a unit, the true peak at most -1 dBTP
at_target() {
    local measured
    measured=$(loudness "$1")
    echo "$1: $measured" >&2
    awk -v m="$measured" 'BEGIN { split(m, v, " "); exit !(v[1] >= -23.5 && v[1] <= -22.5 && v[2] <= -1.0) }'
}
# at_ceiling FILE: a sound whose peaks hold it under -23 LUFS is raised until its true peak is
# just under -1 dBTP, no further
at_ceiling() {
    local measured
    measured=$(loudness "$1")
    echo "$1: $measured" >&2
    awk -v m="$measured" 'BEGIN { split(m, v, " "); exit !(v[1] < -23.5 && v[2] <= -1.0 && v[2] >= -2.5) }'
}
# near A B TOLERANCE: two numbers within the tolerance of each other
near_seconds() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t) }'; }
at_most() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }
checksum() { sha256sum "$1" | cut -d' ' -f1; }

# -- the recordings: espeak-ng's Slovenian voice, turned by ffmpeg into what phones and programs write
sources="$work/sources"
mkdir -p "$sources"
espeak-ng -v sl -w "$sources/voice.wav" "a ... avto"
make_source() { # make_source NAME FFMPEG-OPTION...: the voice, through the options
    local name=$1
    shift
    ffmpeg -loglevel error -y "$@" "$sources/$name"
}
make_source phone.m4a -i "$sources/voice.wav" -ar 48000 -ac 1 -c:a aac -b:a 64k -f ipod
make_source posnetek-b.mp3 -i "$sources/voice.wav" -c:a libmp3lame -q:a 4
make_source cvet.ogg -i "$sources/voice.wav" -c:a libvorbis
make_source drevo.wav -i "$sources/voice.wav"
make_source late.wav -i "$sources/voice.wav" -af "adelay=5000:all=1,apad=pad_dur=2"
make_source clipped.wav -i "$sources/voice.wav" -af volume=30dB -c:a pcm_s16le
make_source long.wav -stream_loop -1 -i "$sources/voice.wav" -t 10
make_source quiet.opus -i "$sources/voice.wav" -af volume=-30dB -c:a libopus
# a quiet voice and a knock on the microphone of 3 ms at full scale
make_source bump.wav -i "$sources/voice.wav" -filter_complex \
    "[0]volume=-20dB[v];aevalsrc=exprs='if(between(t,0.5,0.503),0.99,0)':d=1.5:s=22050[c];[v][c]amix=normalize=0"
ffmpeg -loglevel error -f lavfi -i anullsrc=r=44100:cl=mono -t 3 "$sources/silence.wav"

pictures="$work/made/Slike"
sounds="$work/made/Zvoki"
# letter | argument | what the file is | its loudness afterwards
rows=(
    "a|a=$sources/phone.m4a|a phone's M4A, its letter given|at_target"
    "b|$sources/posnetek-b.mp3|an MP3 named posnetek-<letter>|at_target"
    "c|$sources/cvet.ogg|an Ogg Vorbis named by its first letter|at_target"
    "d|$sources/drevo.wav|a WAV|at_target"
    "e|e=$sources/late.wav|a WAV with 5 s of silence before the voice|at_target"
    "f|f=$sources/clipped.wav|a clipped WAV|at_target"
    "g|g=$sources/long.wav|a WAV of 10 s|at_target"
    "h|h=$sources/quiet.opus|a quiet Opus|at_target"
    "l|l=$sources/bump.wav|a quiet voice with a knock on the microphone|at_ceiling"
)
arguments=()
for row in "${rows[@]}"; do
    IFS='|' read -r _ argument _ <<<"$row"
    arguments+=("$argument")
done
check "make turns every recording into a sound" \
    test "$(status_of "$slike" make --into "$pictures" "${arguments[@]}")" = 0
for row in "${rows[@]}"; do
    IFS='|' read -r letter _ what loudness_check <<<"$row"
    check "$what becomes Zvoki/$letter.ogg, $loudness_check" "$loudness_check" "$sounds/$letter.ogg"
    check "$what is told in make's output" grep -qF "$sounds/$letter.ogg" "$work/out"
done
check "no picture is made from a sound" test ! -e "$pictures"
mkdir -p "$pictures"
check "the silence before a voice is trimmed" \
    near_seconds "$(duration "$sounds/e.ogg")" "$(duration "$sounds/d.ogg")" 0.1
check "the trimmed voice keeps its word: no shorter than the voice less its silence" \
    at_most 0.9 "$(duration "$sounds/d.ogg")"
check "a 10 s recording is cut to 6 s" near_seconds "$(duration "$sounds/g.ogg")" 6 0.1
check "make says the 10 s recording was cut" grep -q "g.ogg (skrajšano" "$work/out"
check "no temporary file is left" test -z "$(find "$sounds" -name '.*')"

# -- refusals
check "a silent recording makes nothing" \
    test "$(status_of "$slike" make --into "$pictures" "i=$sources/silence.wav")" = 1
check "and says it is silent" grep -q "tih" "$work/err"
check "no file for the silent recording" test ! -e "$sounds/i.ogg"
check "there is no placeholder sound" \
    test "$(status_of "$slike" make --into "$pictures" "empty=$sources/drevo.wav")" = 1
check "and make says why" grep -q "tiha" "$work/err"

# -- the safe write
before=$(checksum "$sounds/d.ogg")
check "an existing sound is not overwritten without --force" \
    test "$(status_of "$slike" make --into "$pictures" "d=$sources/clipped.wav")" = 1
check "and stays as it was" test "$(checksum "$sounds/d.ogg")" = "$before"
check "with --force it is replaced" \
    test "$(status_of "$slike" make --force --into "$pictures" "d=$sources/clipped.wav")" = 0
check "by the new sound" test "$(checksum "$sounds/d.ogg")" != "$before"

echo "someone else's file" >"$work/victim"
ln -s "$work/victim" "$sounds/j.ogg"
check "a link in the sound's place is refused without --force" \
    test "$(status_of "$slike" make --into "$pictures" "j=$sources/drevo.wav")" = 1
check "with --force the link itself is replaced" \
    test "$(status_of "$slike" make --force --into "$pictures" "j=$sources/drevo.wav")" = 0
check "by a file of its own" test -f "$sounds/j.ogg" -a ! -L "$sounds/j.ogg"
check "and the file the link named is untouched" grep -qx "someone else's file" "$work/victim"

# -- check: which key says which sound, and every sound problem
for letter in a b c č d e f g h i j k l m n o p r s š t u v z ž empty; do
    convert -size 40x60 xc:red "$pictures/$letter.jpg"
done
check "check on a whole folder with made sounds ends with status 0" \
    test "$(status_of "$slike" check "$pictures")" = 0
echo 'not a sound' >"$sounds/m.mp3"
cp "$sources/clipped.wav" "$sounds/n.wav"
cp "$sources/drevo.wav" "$sounds/zapiski.wav"
check "check ends with status 1 when a key's sound cannot play" \
    test "$(status_of "$slike" check --json "$pictures")" = 1
json=$(cat "$work/out")
# (the $names in single quotes are jq's own variables, not the shell's)
# key | what it plays
# shellcheck disable=SC2016
for row in "a|a.ogg" "b|b.ogg" "n|n.wav"; do
    IFS='|' read -r key file <<<"$row"
    check "--json: $key plays $file" \
        jq -e --arg key "$key" --arg file "$file" '.keys[] | select(.key == $key) | .sound == $file and .says == "sound"' <<<"$json"
done
check "--json: a key without a sound plays none" \
    jq -e '.keys[] | select(.key == "r") | has("sound") | not' <<<"$json"
check "--json: a key whose sound cannot play is silent, the file and why given" \
    jq -e '.keys[] | select(.key == "m") | (has("sound") | not) and .says == "silent" and
        .refusedSound.file == "m.mp3" and .refusedSound.kind == "cannot-play" and
        .refusedSound.detail == "datoteka ni zvok"' <<<"$json"
# file | kind of problem
# shellcheck disable=SC2016
for row in "m.mp3|cannot-play" "n.wav|too-loud" "zapiski.wav|no-key"; do
    IFS='|' read -r file kind <<<"$row"
    check "--json: $file is $kind" \
        jq -e --arg file "$file" --arg kind "$kind" \
        '[.sounds.problems[] | select(.file == $file and .kind == $kind)] | length == 1' <<<"$json"
done
check "--json: the sounds made by make have no problem" \
    jq -e '[.sounds.problems[] | select(.file == "a.ogg" or .file == "b.ogg" or .file == "l.ogg")] | length == 0' <<<"$json"
status_of "$slike" check "$pictures" >/dev/null
check "the table shows a's sound" grep -qE '^a +.* zvok a\.ogg$' "$work/out"
check "the table shows a key without a sound as silent" grep -qE '^r +.* tiho$' "$work/out"
check "the table tells the sound that cannot play" grep -q "m.mp3: program ga ne predvaja" "$work/out"
check "the table shows the key whose sound cannot play as silent, and why" \
    grep -qE '^m +.* tiho \(m\.mp3: datoteka ni zvok\)$' "$work/out"
check "the table tells the loud sound, its figures with a decimal comma and a minus sign" \
    grep -qE "n.wav: zvok je glasnejši od −23 LUFS .*\((−)?[0-9]+,[0-9] LUFS, (−)?[0-9]+,[0-9] dBTP\)" "$work/out"

# -- what make says it made is the sound its letter's keys play: the files the name rules
# would pick before it (SoundFolder) stop make, and --force moves them aside, never deleted
ffmpeg -loglevel error -stream_loop -1 -i "$sources/voice.wav" -t 45 -c:a aac -f ipod \
    "$sources/long.m4a"
c_nfd=$(printf 'c\xcc\x8c') # č as a Mac names it
# letter | its capital | the files there before, the one make without --force names first
rows=(
    "h|H|h.m4a"            # 45 s: the program refuses it, and h was silent after make --force
    "č|Č|č.m4a $c_nfd.wav" # an older take, and one with its name from a Mac
    "k|K|K.ogg k.OGG"      # the capital key's, and one with the extension in capitals
)
shadowed="$work/shadowed"
mkdir -p "$shadowed/Slike"
for row in "${rows[@]}"; do
    IFS='|' read -r letter _ files <<<"$row"
    mkdir -p "$shadowed/Zvoki"
    for file in $files; do
        if [ "$letter" = h ]; then cp "$sources/long.m4a" "$shadowed/Zvoki/$file"; else
            cp "$sources/cvet.ogg" "$shadowed/Zvoki/$file"; fi
    done
done
status_of "$slike" check --json "$shadowed/Slike" >/dev/null
check "check: h, its 45 s sound refused, is silent, as the program plays it" \
    jq -e '.keys[] | select(.key == "h") | (has("sound") | not) and .refusedSound.file == "h.m4a"' \
    "$work/out"
status_of "$slike" check "$shadowed/Slike" >/dev/null
check "check's table: h is silent because h.m4a is too long" \
    grep -qE '^h +.* tiho \(h\.m4a: zvok je daljši od 30 s\)$' "$work/out"
# a link planted where h.m4a would go aside is neither followed nor replaced
mkdir -p "$shadowed/Zvoki/stari"
ln -s "$work/victim" "$shadowed/Zvoki/stari/h.m4a"
# (the $names in single quotes are jq's own variables)
# shellcheck disable=SC2016
plays() { # plays KEY FILE: check --json says the key plays that file of Zvoki
    status_of "$slike" check --json "$shadowed/Slike" >/dev/null
    jq -e --arg key "$1" --arg file "$2" '.keys[] | select(.key == $key) | .sound == $file' \
        "$work/out" >/dev/null
}
for row in "${rows[@]}"; do
    IFS='|' read -r letter capital files <<<"$row"
    first=${files%% *}
    declare -A before=()
    for file in $files; do before[$file]=$(checksum "$shadowed/Zvoki/$file"); done
    check "$letter over $files: make without --force refuses" \
        test "$(status_of "$slike" make --into "$shadowed/Slike" "$letter=$sources/drevo.wav")" = 1
    check "$letter over $files: and names the file the key plays" \
        grep -qF "zvok te črke je že $shadowed/Zvoki/$first" "$work/err"
    check "$letter over $files: nothing is written" test ! -e "$shadowed/Zvoki/$letter.ogg"
    check "$letter over $files: make --force makes it" \
        test "$(status_of "$slike" make --force --into "$shadowed/Slike" "$letter=$sources/drevo.wav")" = 0
    cp "$work/out" "$work/forced"
    check "$letter over $files: $letter plays the new file" plays "$letter" "$letter.ogg"
    check "$letter over $files: $capital plays it too" plays "$capital" "$letter.ogg"
    for file in $files; do
        aside="$shadowed/Zvoki/stari/$file"
        [ "$letter$file" = hh.m4a ] && aside="$shadowed/Zvoki/stari/h-2.m4a"
        check "$letter over $files: $file is moved aside" test ! -e "$shadowed/Zvoki/$file"
        check "$letter over $files: make says where $file went" \
            grep -qF "prejšnji zvok $shadowed/Zvoki/$file je zdaj $aside;" "$work/forced"
        check "$letter over $files: $file is whole there" \
            test "$(checksum "$aside")" = "${before[$file]}"
    done
    unset before
done
check "the link planted in the way is still a link" test -L "$shadowed/Zvoki/stari/h.m4a"
check "and the file it names is untouched" grep -qx "someone else's file" "$work/victim"
status_of "$slike" check "$shadowed/Slike" >/dev/null
check "check does not call the files aside sounds no key plays" not grep -q "stari" "$work/out"

# an aside folder that is a link is not followed: the new sound is written, and make says the
# key still plays the old one
linked="$work/linked"
mkdir -p "$linked/Slike" "$linked/Zvoki" "$work/elsewhere"
cp "$sources/cvet.ogg" "$linked/Zvoki/t.m4a"
ln -s "$work/elsewhere" "$linked/Zvoki/stari"
check "make --force with a link for the aside folder ends with status 1" \
    test "$(status_of "$slike" make --force --into "$linked/Slike" "t=$sources/drevo.wav")" = 1
check "and says the key still plays the old file" \
    grep -qF "tipka še predvaja $linked/Zvoki/t.m4a" "$work/err"
check "which stays where it was" test -f "$linked/Zvoki/t.m4a"
check "and nothing went through the link" test -z "$(ls -A "$work/elsewhere")"

finish
