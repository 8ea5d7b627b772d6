#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How fast and how exact the GNOME Shell test bed is (tests/e2e/lib_gnome.sh): the time to a
# shell ready for a test, a screenshot, a key, and where clicks land. It gates nothing.
#   usage: bench/gnome_bed.sh [BUILD] [SHOTS]   BUILD is build/ unless told, SHOTS 20
# Run it once more from outside to see that nothing is left over: a line tells after it ends.
set -euo pipefail
if [ -z "${BIGLETTERS_GNOME_BENCH:-}" ]; then
    build=$(readlink -f "${1:-build}")
    export BIGLETTERS=$build/bigletters LAYOUT_QUERY=$build/tests/layout_query
    export GNOME_DESKTOP=$build/tests/gnome_desktop
    started=${EPOCHREALTIME/./}
    status=0
    export BIGLETTERS_GNOME_RUN=$$
    BIGLETTERS_GNOME_BENCH=1 bash "$0" "$@" || status=$?
    ended=${EPOCHREALTIME/./}
    echo "the whole run, from outside: $(((ended - started) / 1000)) ms"
    # the process namespace ended with the run: nothing of its shell may be left
    if pgrep -f "gnome-shell --headless .* --wayland-display bigletters-test-$$\$" >/dev/null; then
        echo "LEFT OVER: the run's shell still runs"
    else
        echo "left over after the run: nothing of its shell"
    fi
    exit "$status"
fi
# shellcheck source=../tests/e2e/lib_gnome.sh
. "$(dirname "$0")/../tests/e2e/lib_gnome.sh"
shots=${2:-20}

ms_since() { echo $((($(x_clock) - $1) / 1000)); }

begin=$(x_clock)
start_gnome
echo "shell ready for a test (buses, shell, Xwayland, helper, overview closed): $(ms_since "$begin") ms"

begin=$(x_clock)
for _ in $(seq "$shots"); do shoot; done
echo "one screenshot of ${output_width} x $output_height: $(($(ms_since "$begin") / shots)) ms (mean of $shots)"

begin=$(x_clock)
for _ in $(seq "$shots"); do desktop key "$(keysym shift)"; done
echo "one key press and release: $(($(ms_since "$begin") / shots)) ms (mean of $shots)"

# clicks land where they are asked: an X window under the pointer reports its place
xmessage -geometry 600x400+300+300 target >/dev/null 2>&1 &
pids+=($!)
wait_for_window xmessage 10 >/dev/null
# mutter shows a window a little after X maps it: until then Xwayland sees no pointer over it
poll_until 5 shows_now screen_shows Form1.centre=white || true
pointer_seen_at() { # sets seen
    seen=$(xdotool getmouselocation | sed 's/^x:\([0-9]*\) y:\([0-9]*\).*/\1,\2/')
    [ "$seen" = "$1" ]
}
for place in 400,400 777,555 850,650; do
    desktop click "${place%,*}" "${place#*,}" 1
    # the X server sees the pointer once mutter has passed the motion on
    seen=
    poll_until 2 pointer_seen_at "$place" || true
    echo "a click asked at $place lands at ${seen:-nowhere the X server sees}"
done
