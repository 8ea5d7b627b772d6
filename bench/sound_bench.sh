#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The keys' sounds, measured by hand (it gates nothing): builds, makes a folder of pictures and
# espeak-ng voices for every line of samples/words.txt (through bigletters-slike make), starts a
# private PulseAudio with a null sink and three Xvfb servers, and runs build/bench/sound_latency on
# the program with sound and with --quiet, and on build/bench/floor_bare_sound, a bare window with
# a bare libpulse stream (see bench/README.md). PROGRAM is build/bigletters unless given (another
# build of it, to compare).
#   bench/sound_bench.sh [ROUNDS [PROGRAM]]
set -euo pipefail
cd "$(dirname "$0")/.."
. script/lib/packages.sh
. script/lib/x_server.sh
rounds=${1:-20}
program=${2:-$PWD/build/bigletters}

need_packages "${build_packages[@]}" "${run_packages[@]}" "${bench_packages[@]}" imagemagick
build_program build -DBIGLETTERS_BENCH=ON --target bigletters >/dev/null
build_program build -DBIGLETTERS_BENCH=ON --target sound_latency >/dev/null
build_program build -DBIGLETTERS_BENCH=ON --target floor_bare_sound >/dev/null
build_program build -DBIGLETTERS_BENCH=ON --target bigletters-slike >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# the folder: a flat picture of its colour for each measured key, a voice for every word, each
# made as a parent makes one, through the folder tool (trimmed, at the loudness it sets)
folder="$work/folder"
mkdir -p "$folder/Slike" "$folder/Zvoki" "$work/voices"
convert -size 400x600 xc:'rgb(240,240,240)' "$folder/Slike/empty.jpg"
while read -r letter red green blue; do
    convert -size 400x600 "xc:rgb($red,$green,$blue)" -quality 95 "$folder/Slike/$letter.jpg"
done < <(build/bench/sound_latency --print-colours)
voices=()
while read -r letter word _; do
    [ -z "$letter" ] || [ "${letter:0:1}" = "#" ] || [ "$letter" = case: ] && continue
    espeak-ng -v sl -w "$work/voices/$letter.wav" "$letter, $word" </dev/null
    voices+=("$letter=$work/voices/$letter.wav")
done <samples/words.txt
build/bigletters-slike make --into "$folder/Slike" "${voices[@]}" >/dev/null
echo "$(find "$folder/Zvoki" -type f | wc -l) voices, $(du -sk "$folder/Zvoki" | cut -f1) kB of Ogg"

# the sound server
mkdir -m 700 "$work/pulse"
HOME="$work/pulse" XDG_RUNTIME_DIR="$work/pulse" pulseaudio -n --daemonize=no \
    --exit-idle-time=-1 --use-pid-file=no --disable-shm=true --log-target=stderr \
    -L "module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" \
    -L "module-null-sink sink_name=out rate=48000 channels=1 format=float32le" \
    2>"$work/pulseaudio.log" &
pids+=($!)
export PULSE_SERVER="unix:$work/pulse/native"
poll_until 5 pactl info >/dev/null 2>&1 || { cat "$work/pulseaudio.log" >&2; exit 1; }

displays=()
for contender in sound quiet bare; do
    start_xvfb 1024x768x24 "$work/xvfb-$contender.log"
    pids+=("$xvfb_pid")
    displays+=("$DISPLAY")
done
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

echo "sound latency on Xvfb ${displays[*]}, $(nproc) processors, PulseAudio null sink," \
    "the program and the bare stream ask for a 25 ms buffer, $program"
build/bench/sound_latency --program "$program" --floor "$PWD/build/bench/floor_bare_sound" \
    --folder "$folder" \
    --displays "$(IFS=,; echo "${displays[*]}")" --rounds "$rounds"
