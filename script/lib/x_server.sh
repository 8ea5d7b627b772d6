# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# shellcheck disable=SC2034 # the servers' process ids are read by the scripts that source this
# A private X server, and waits that end at a deadline, for script/run and the end-to-end tests.
# Sourced; it starts nothing by itself.

# x_clock: microseconds since the epoch, without starting a process
x_clock() { echo "${EPOCHREALTIME//[.,]/}"; }

# poll_until SECONDS COMMAND...: succeeds as soon as COMMAND does, trying every 50 ms; fails once
# SECONDS (whole or with a fraction) have passed without. COMMAND runs at least once.
poll_until() {
    local limit=$1 whole fraction=000000
    shift
    whole=${limit%.*}
    [[ $limit == *.* ]] && fraction=${limit#*.}000000
    local deadline=$(($(x_clock) + ${whole:-0} * 1000000 + 10#${fraction:0:6}))
    while :; do
        "$@" && return 0
        [ "$(x_clock)" -ge "$deadline" ] && return 1
        sleep 0.05
    done
}

# start_x_server LOG SERVER [ARGUMENT...]: the X server SERVER (Xvfb, Xephyr) on a display number
# it picks itself, so that servers of other programs and tests never clash, answering only on its
# local socket and never reset by its last client leaving. Sets x_server_pid and x_server_display
# (":N"); the server's messages go to LOG. Every private server of the scripts and tests starts
# here.
start_x_server() {
    local log=$1 server=$2 fifo number=
    shift 2
    fifo=$(mktemp -u "${TMPDIR:-/tmp}/displayfd.XXXXXX")
    mkfifo "$fifo"
    "$server" -displayfd 3 "$@" -noreset -nolisten tcp 3>"$fifo" 2>"$log" &
    x_server_pid=$!
    # the server writes the number once it takes connections; end of file means it gave up
    read -r -t 10 number <"$fifo" || true
    rm -f "$fifo"
    if [ -z "$number" ]; then
        echo "$server did not start:" >&2
        cat "$log" >&2
        return 1
    fi
    x_server_display=":$number"
}

# start_xvfb WIDTHxHEIGHTxDEPTH LOG [ARGUMENT...]: a private Xvfb of one screen; exports DISPLAY
# and sets xvfb_pid
start_xvfb() {
    local screen=$1 log=$2
    shift 2
    start_x_server "$log" Xvfb -screen 0 "$screen" "$@" || return 1
    xvfb_pid=$x_server_pid
    export DISPLAY=$x_server_display
}

# window_shown NAME: whether a window titled exactly NAME is mapped
window_shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

# wait_for_window NAME SECONDS: prints the id of the window titled NAME once it is mapped; fails
# when it is not there within SECONDS
wait_for_window() {
    if ! poll_until "$2" window_shown "$1"; then
        echo "no window titled $1 within $2 s" >&2
        return 1
    fi
    xdotool search --onlyvisible --name "^$1\$" | head -n 1
}

# process_ended PID
process_ended() { ! kill -0 "$1" 2>/dev/null; }

# wait_for_process PID SECONDS: succeeds once the process has ended, fails when it still runs
# after SECONDS; reaping it (and reading its status) is left to the shell that started it
wait_for_process() { poll_until "$2" process_ended "$1"; }
