# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# shellcheck disable=SC2154 # work and test_name come from lib.sh
# A real sound server for the end-to-end tests, and what it played: sourced after lib.sh. Each
# test runs its own PulseAudio on a private socket with one null sink, and records the sink's
# monitor with parec; SOUND_MATCH finds a reference sound in the recording. Recordings and
# references are raw 16-bit mono samples at 48 kHz, 96 000 bytes a second.

sound_match=${SOUND_MATCH:?set SOUND_MATCH to the tool that finds sounds in a recording}
sound_dir="$work/pulse"
sound_socket="$sound_dir/native"
mkdir -m 700 "$sound_dir"
# a correlation this high is the same wave, give or take the codec and the 16-bit recording
same_wave=0.9

# start_sound_server: PulseAudio with a null sink "out" as the only output; exports PULSE_SERVER
# for the program and the recorder (sets sound_server_pid). Also as root, where it warns only.
start_sound_server() {
    rm -f "$sound_socket"
    HOME="$sound_dir" XDG_RUNTIME_DIR="$sound_dir" PULSE_RUNTIME_PATH="$sound_dir/runtime" \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=true \
        --log-target=stderr \
        -L "module-native-protocol-unix socket=$sound_socket auth-anonymous=1" \
        -L "module-null-sink sink_name=out rate=48000 channels=1 format=float32le" \
        2>>"$work/pulseaudio.log" &
    sound_server_pid=$!
    pids+=("$sound_server_pid")
    export PULSE_SERVER="unix:$sound_socket"
    wait_until "the sound server" pactl info || { cat "$work/pulseaudio.log" >&2; exit 2; }
}

# stop_sound_server: ends the server as a crash would, and waits until it has gone
stop_sound_server() {
    kill -KILL "$sound_server_pid"
    wait "$sound_server_pid" 2>/dev/null || true
}

# start_recording: records the null sink's monitor into $work/recording.raw from now on, and
# returns once samples arrive
start_recording() {
    : >"$work/recording.raw"
    parec --device=out.monitor --format=s16le --rate=48000 --channels=1 --latency-msec=5 \
        --raw >"$work/recording.raw" 2>>"$work/parec.log" &
    pids+=($!)
    wait_until "the recorder" recorded_beyond 0.05
}

# recorded_seconds: how long the recording is now
recorded_seconds() {
    local bytes
    bytes=$(stat -c %s "$work/recording.raw")
    echo "$((bytes / 96000)).$(printf '%03d' $((bytes % 96000 / 96)))"
}
# recorded_beyond SECONDS: whether the recording is longer than that
recorded_beyond() { awk -v now="$(recorded_seconds)" -v at="$1" 'BEGIN { exit !(now > at) }'; }

# reference SOUND_FILE NAME: decodes the file as the test knows it into $work/NAME.raw
reference() {
    ffmpeg -v error -y -i "$1" -f s16le -ar 48000 -ac 1 "$work/$2.raw"
}

# match NAME [FROM_S [LENGTH_S]]: sets match_offset and match_correlation of the reference (or
# that stretch of it) in the recording
match() {
    read -r match_offset match_correlation < <("$sound_match" find "$work/recording.raw" \
        "$work/$1.raw" "${2:-0}" "${3:-0}")
}

# heard NAME [FROM_S LENGTH_S]: the recording holds the reference: nine in ten of its audible
# stretches of 50 ms in order, each the same wave, however a busy machine's dropouts shift them
# (the ms they add up to go to the test's output); or it holds that stretch of it, the same wave
heard() {
    if [ $# -gt 1 ]; then
        match "$@"
        awk -v c="$match_correlation" -v w="$same_wave" 'BEGIN { exit !(c >= w) }' && return 0
        echo "$1 from $2 s is not in the recording: its best match correlates" \
            "$match_correlation" >&2
        return 1
    fi
    follows "$work/recording.raw" "$1"
}
# heard_after SECONDS NAME: the reference is heard, as heard hears it, after that point of the
# recording: a sound heard before then says nothing of a key pressed since
heard_after() {
    local bytes
    bytes=$(awk -v s="$1" 'BEGIN { printf "%d", int(s * 48000) * 2 }')
    tail -c "+$((bytes + 1))" "$work/recording.raw" >"$work/recording_after.raw"
    follows "$work/recording_after.raw" "$2" "after $1 s"
}
# follows RECORDING NAME [WHERE]: the reference's audible stretches follow in RECORDING
follows() {
    local offset share gaps
    read -r offset share gaps < <("$sound_match" follow "$1" "$work/$2.raw")
    if awk -v s="$share" 'BEGIN { exit !(s >= 0.9) }'; then
        echo "$2 heard at $offset s${3:+ $3}, dropouts adding up to $gaps ms"
        return 0
    fi
    echo "$2 is not in the recording${3:+ $3}: of its stretches of 50 ms, $share follow at $offset s" >&2
    return 1
}
not_heard() {
    match "$@"
    awk -v c="$match_correlation" 'BEGIN { exit !(c < 0.5) }' && return 0
    echo "$1 ${2:+from $2 s }is in the recording at $match_offset s ($match_correlation)" >&2
    return 1
}

# silent FROM_S TO_S: the recording holds digital silence in that stretch
silent() {
    local peak
    peak=$("$sound_match" level "$work/recording.raw" "$1" "$2")
    [ "$peak" = -200.0 ] && return 0
    echo "the recording peaks at $peak dBFS between $1 and $2 s" >&2
    return 1
}

# hear_eventually DESCRIPTION NAME [FROM_S [LENGTH_S]]: a check that polls until the recording
# holds the reference, for up to five seconds on an idle machine (see load_scaled)
hear_eventually() {
    local what=$1
    shift
    if poll_until "$(load_scaled 5)" quietly heard "$@"; then
        check "$what" true
        [ $# -gt 1 ] || heard "$1" | sed 's/^/  /'
        return
    fi
    check "$what" heard "$@"
    keep_recording
}

# keep_recording: keeps the recording and the references beside the failure screenshots
keep_recording() {
    [ -n "${E2E_SHOTS:-}" ] || return 0
    mkdir -p "$E2E_SHOTS/sound-$test_name"
    cp "$work"/*.raw "$E2E_SHOTS/sound-$test_name/"
}

# voice FILE TEXT [FFMPEG OPTION...]: espeak-ng's Slovenian voice saying TEXT, encoded by ffmpeg
# with the options (by FILE's extension where there are none), at 48 kHz mono
voice() {
    local file=$1 text=$2
    shift 2
    espeak-ng -v sl -w "$work/voice.wav" "$text"
    ffmpeg -v error -y -i "$work/voice.wav" -ar 48000 -ac 1 "$@" "$file"
}
