#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Exit soak: the program started, a sound played and the hot spot double-clicked, RUNS times, on
# a private X server and PulseAudio; in every third run the sound server is killed around the
# click (before it, at it, or after it, by turns). Counts the runs that crashed (ended by a
# signal or with another status than 0), hung (still running ten seconds after the click) or
# ended late (more than 100 ms after the click), and prints the slowest ends.
#   usage: bench/exit_soak.sh [RUNS]     (after script/test or script/run has built build/)
set -euo pipefail
cd "$(dirname "$0")/.."
. script/lib/packages.sh
need_packages xvfb xdotool imagemagick pulseaudio pulseaudio-utils espeak-ng ffmpeg
runs=${1:-300}
export BIGLETTERS=$PWD/build/bigletters LAYOUT_QUERY=$PWD/build/tests/layout_query
export SOUND_MATCH=$PWD/build/tests/sound_match
. tests/e2e/lib.sh
. tests/e2e/lib_sound.sh

folder="$work/folder"
mkdir -p "$folder/Slike" "$folder/Zvoki"
picture "$folder/Slike/a.jpg" 100x100 red
picture "$folder/Slike/empty.jpg" 60x60 yellow
voice "$folder/Zvoki/a.wav" "a, avto, avtobus, ananas"
voice "$folder/Zvoki/b.ogg" "be, banana, balon" -c:a libvorbis
start_x 1024x768
start_sound_server

crashed=0 hung=0 late=0 killed=0
times=()
for run in $(seq "$runs"); do
    start_program "$folder"
    key a
    # the sound under way, or just cut, at the click
    [ $((run % 2)) -eq 0 ] && key b
    kill_at=
    [ $((run % 3)) -eq 0 ] && kill_at=$(((run / 3) % 3))
    [ "$kill_at" = 0 ] && stop_sound_server
    click hot_spot 2 &
    clicker=$!
    [ "$kill_at" = 1 ] && stop_sound_server
    wait "$clicker"
    clicked=$(x_clock)
    [ "$kill_at" = 2 ] && sleep 0.02 && stop_sound_server
    if poll_until 10 not running "$app" 2>/dev/null; then
        ended=$((($(x_clock) - clicked) / 1000))
        times+=("$ended")
        [ "$ended" -gt 100 ] && late=$((late + 1))
        status=0
        wait "$app" || status=$?
        if [ "$status" -ne 0 ]; then
            crashed=$((crashed + 1))
            echo "run $run: status $status; the program's standard error:" >&2
            sed 's/^/| /' "$work/stderr" >&2
        fi
    else
        hung=$((hung + 1))
        echo "run $run: still running ten seconds after the click" >&2
        kill -KILL "$app"
        wait "$app" || true
    fi
    if [ -n "$kill_at" ]; then
        killed=$((killed + 1))
        start_sound_server
    fi
    [ $((run % 50)) -eq 0 ] && echo "$run runs: $crashed crashed, $hung hung, $late late"
done
slowest=$(printf '%s\n' "${times[@]}" | sort -n | tail -n 3 | tr '\n' ' ')
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')
echo "$runs runs, the server killed around the click in $killed: $crashed crashed, $hung hung," \
    "$late ended later than 100 ms after the click; click to end median $median ms," \
    "slowest $slowest ms"
[ "$crashed" -eq 0 ] && [ "$hung" -eq 0 ]
