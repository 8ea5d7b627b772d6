# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers of the tests that a child cannot get out: window lists, focus, cover, nested servers.
# Sourced after lib.sh.

# visible_windows: the ids of every viewable window, one a line, sorted
visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort; }

# new_windows BEFORE: the names of windows viewable now that were not in BEFORE
new_windows() {
    local id
    for id in $(comm -13 <(echo "$1") <(visible_windows)); do
        echo "$id $(xdotool getwindowname "$id" 2>/dev/null)"
    done
}

# no_new_windows BEFORE: true when nothing was mapped since BEFORE; names what was
no_new_windows() {
    local appeared
    appeared=$(new_windows "$1")
    [ -z "$appeared" ] && return 0
    echo "  new windows: $appeared" >&2
    return 1
}

# has_focus: the program's window has the X input focus
has_focus() {
    local focus
    focus=$(xdotool getwindowfocus 2>/dev/null || echo none)
    [ "$focus" = "$window" ] && return 0
    echo "  the focus is on $focus ($(xdotool getwindowname "$focus" 2>/dev/null)), not $window" >&2
    return 1
}

# covers_screen: the background at the four corners and where icewm's task bar would be
covers_screen() {
    background 0 0 && background 1023 0 && background 0 767 && background 1023 767 &&
        background 512 760
}

# shows COLOUR...: the picture area shows the colour, red green blue, at its top left corner
shows() { shoot && near 505 81 "$@" 2>/dev/null; }

# start_nested WIDTHxHEIGHT: Xephyr on a free display inside a private Xvfb, resizable from
# inside by xrandr; DISPLAY names the nested one afterwards
start_nested() {
    start_x "$1"
    local fifo number
    fifo=$(mktemp -u "$work/nestedfd.XXXX")
    mkfifo "$fifo"
    Xephyr -displayfd 3 -screen "$1" -resizeable -noreset -nolisten tcp 3>"$fifo" \
        2>"$work/xephyr.log" &
    pids+=($!)
    read -r -t 10 number <"$fifo" || { echo "Xephyr did not start" >&2; cat "$work/xephyr.log" >&2; exit 2; }
    export DISPLAY=":$number"
}
