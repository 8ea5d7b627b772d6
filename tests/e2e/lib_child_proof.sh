# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154 # shares its variables with lib.sh and the tests
# Helpers of the tests that a child cannot get out: window lists, focus, the window manager's
# answer, the cover, a second monitor, the program's words. Sourced after lib.sh; expectations
# here, as there, say on standard error what was wrong.

# where icewm's task bar lies along the bottom of the screen, when nothing covers it
named_points[task_bar]=Form1.bottom+0-7

# --- windows and the focus -------------------------------------------------------------------------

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
    echo "new windows: $appeared" >&2
    return 1
}

# has_focus: the program's window has the X input focus
has_focus() {
    local focus
    focus=$(xdotool getwindowfocus 2>/dev/null || echo none)
    [ "$focus" = "$window" ] && return 0
    echo "the focus is on $focus ($(xdotool getwindowname "$focus" 2>/dev/null)), not $window" >&2
    return 1
}

# window_fills REGION: the program's window has the place and the size of the region (see point)
window_fills() {
    local left top width height geometry
    read -r left top width height <<<"${regions[$1]}"
    geometry=$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' ')
    local wanted
    wanted="X=$(scaled "$left") Y=$(scaled "$top") WIDTH=$(scaled "$width") HEIGHT=$(scaled "$height") "
    [ "$geometry" = "$wanted" ] && return 0
    echo "the window is at ${geometry:-no place}, not at $1's $wanted" >&2
    return 1
}

# main_thread_waits PID: the program has made its window and its main thread sleeps, as it does
# waiting for events with nothing left to do
main_thread_waits() {
    xdotool search --name '^Form1$' >/dev/null 2>&1 || return 1
    [[ $(ps -o stat= -p "$1" 2>/dev/null) == S* ]]
}

# --- the window manager ----------------------------------------------------------------------------

# wm_state_has WINDOW STATE: the window's _NET_WM_STATE, as the window manager keeps it, has
# _NET_WM_STATE_STATE
wm_state_has() { xprop -id "$1" _NET_WM_STATE | grep -q "_NET_WM_STATE_$2"; }
wm_state_lacks() { ! wm_state_has "$@"; }

# window_manager_done WINDOW: returns once icewm has handled every key and request sent before.
# Nothing tells from outside that it has done with a chord; but it handles its events in order,
# so once it answers a request made now, whatever a chord before made it do (map a menu, move
# the focus) is done. The request toggles WINDOW's sticky state, on all workspaces or not, which
# nothing here looks at and which neither moves nor restacks a window.
window_manager_done() {
    local change=add answered=wm_state_has
    wm_state_has "$1" STICKY && change=remove answered=wm_state_lacks
    # a wait, not a check: the checks after it tell what is wrong, a window gone among them
    wmctrl -i -r "$1" -b "$change,sticky" || { echo "no window $1 to ask icewm about" >&2; return 0; }
    wait_until "icewm to answer a request" "$answered" "$1" STICKY || true
}

# --- the screen ------------------------------------------------------------------------------------

# screen_covered: on the last screenshot, the background at the four corners of the program's
# monitor and where icewm's task bar would be
screen_covered() {
    screen_shows Form1.top_left=background Form1.top_right=background \
        Form1.bottom_left=background Form1.bottom_right=background task_bar=background
}

# second_monitor_right_of_first: names the region of a second monitor the size of the first,
# beside it on the right, "second_monitor", for point and screen_shows
second_monitor_right_of_first() {
    local left top width height
    read -r left top width height <<<"${regions[Form1]}"
    regions[second_monitor]="$((left + width)) $top $width $height"
}

# monitors_are COUNT: the X server has COUNT RandR monitors
monitors_are() {
    local count
    count=$(xrandr --listmonitors | sed -n 's/^Monitors: //p')
    [ "$count" = "$1" ] && return 0
    echo "the server has ${count:-no} monitors, not $1" >&2
    return 1
}

# --- what the program says and reads --------------------------------------------------------------

# said_times COUNT TEXT: the program's standard error has TEXT on exactly COUNT lines
said_times() {
    local count
    count=$(grep -c -- "$2" "$work/stderr" || true)
    [ "$count" = "$1" ] && return 0
    echo "standard error says \"$2\" on $count lines, not $1" >&2
    return 1
}

# ever_read NAME: the program has opened NAME since watch_reads began
ever_read() { grep -qx -- "$1" "$work/reads"; }
