# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154 # shares regions and named_points with lib.sh and the tests
# Helpers of the tests of the nested screen: where the launcher cannot switch the screen, it
# shows the program on a nested 1024 x 768 X server in the middle of a full-screen window of the
# program's colour, the host. Sourced after lib.sh.
export BIGLETTERS_HOST=${BIGLETTERS_HOST:?set BIGLETTERS_HOST to the host under test}

# centre_layout: centre_layout_on the whole screen
centre_layout() {
    local size
    size=$(xdotool getdisplaygeometry)
    centre_layout_on "${size% *}" "${size#* }"
}

# centre_layout_on WIDTH HEIGHT: from now on the layout's elements are named where the nested
# screen shows them, in the middle of the host's monitor of WIDTH x HEIGHT at the screen's top
# left corner, which is the region "host"; the point "outside" is the host's, just left of and
# above the nested screen's top left corner
centre_layout_on() {
    local screen_width=$1 screen_height=$2 name left top width height
    read -r _ _ width height <<<"${regions[Form1]}"
    local dx=$(((screen_width - width) / 2)) dy=$(((screen_height - height) / 2))
    for name in "${!regions[@]}"; do
        read -r left top width height <<<"${regions[$name]}"
        regions["$name"]="$((left + dx)) $((top + dy)) $width $height"
    done
    regions[host]="0 0 $screen_width $screen_height"
    named_points[outside]=Form1.top_left-1-1
    named_points[task_bar]=host.bottom+0-7
}

# host_window: the id of the host's full-screen window, once it is mapped
host_window() { wait_for_window bigletters-host "$(load_scaled 10)"; }

# host_covers_screen: on the last screenshot, the program's colour at the host screen's corners,
# where icewm's task bar would be, and around the nested screen: one surface
host_covers_screen() {
    screen_shows host.top_left=background host.top_right=background \
        host.bottom_left=background host.bottom_right=background task_bar=background \
        outside=background Form1.bottom_right+1+1=background Form1.top_left=background \
        Form1.bottom_right=background
}

# no_window_titled NAME: no window titled NAME, mapped or not
no_window_titled() {
    xdotool search --name "^$1\$" >/dev/null 2>&1 || return 0
    echo "there is a window titled $1" >&2
    return 1
}
