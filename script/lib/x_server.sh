# SPDX-License-Identifier: GPL-3.0-or-later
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

# start_xvfb WIDTHxHEIGHTxDEPTH LOG [OPTION...]: Xvfb on a display number it picks itself, so that
# servers of other programs and tests never clash; exports DISPLAY and sets xvfb_pid. The server's
# messages go to LOG; OPTIONs go to Xvfb ("-extension RANDR").
start_xvfb() {
    local screen=$1 log=$2 fifo number=
    shift 2
    fifo=$(mktemp -u "${TMPDIR:-/tmp}/displayfd.XXXXXX")
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "$screen" -noreset -nolisten tcp "$@" 3>"$fifo" 2>"$log" &
    xvfb_pid=$!
    # Xvfb writes the number once it takes connections; end of file means it gave up
    read -r -t 10 number <"$fifo" || true
    rm -f "$fifo"
    if [ -z "$number" ]; then
        echo "Xvfb did not start:" >&2
        cat "$log" >&2
        return 1
    fi
    export DISPLAY=":$number"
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
