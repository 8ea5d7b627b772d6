#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The kiosk session for Wayland-only machines, its command as the session entry runs it, with
# the compositor shown in a window of a private Xvfb (the backend x11) in place of a panel: the
# compositor's one output is 1024 x 768 and the program fills it, a key shows its picture, and
# the hot spot ends the program and the whole session with status 0.
#   usage: kiosk.sh weston|sway   (sway refuses to run as root: as root, the session runs as nobody)
. "$(dirname "$0")/lib.sh"
kiosk=$(dirname "$0")/../../app/bigletters-kiosk
export BIGLETTERS_LAUNCH
BIGLETTERS_LAUNCH=$(readlink -f "$(dirname "$0")/../../app/bigletters-launch")
compositor=$1

folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red
picture "$folder/Slike/empty.jpg" 400x600 yellow

# larger than the output, so that the output's own size shows
start_x 1280x1024
as_user=()
if [ "$compositor" = sway ] && [ "$(id -u)" = 0 ]; then
    # a user of its own, with its own runtime folder and the fixtures readable
    chmod 755 "$work"
    chmod -R a+rX "$folder"
    mkdir -p "$work/user-runtime" "$work/home"
    chown nobody:nogroup "$work/user-runtime" "$work/home"
    chmod 700 "$work/user-runtime"
    # the session's scripts and the program where that user can read them: the checkout may lie
    # in a folder only root can enter, as /root
    mkdir -p "$work/session"
    cp "$kiosk" "$BIGLETTERS_LAUNCH" "$BIGLETTERS" "$work/session/"
    chmod -R a+rX "$work/session"
    kiosk=$work/session/bigletters-kiosk
    BIGLETTERS_LAUNCH=$work/session/bigletters-launch
    BIGLETTERS=$work/session/$(basename "$BIGLETTERS")
    export BIGLETTERS
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups
        env HOME="$work/home" XDG_RUNTIME_DIR="$work/user-runtime")
fi
"${as_user[@]}" env --default-signal=INT bash "$kiosk" --compositor "$compositor" --backend x11 \
    --folder "$folder" >"$work/stdout" 2>"$work/stderr" &
app=$!
pids+=("$app")

# output_window: the id of the compositor's window, which shows its one output: the one window of
# this Xvfb, which has no window manager
output_window() { xwininfo -root -children | awk '$1 ~ /^0x/ { print $1; exit }'; }
# output_is WIDTHxHEIGHT
output_is() {
    local size
    size=$(xdotool getwindowgeometry "$(output_window)" 2>/dev/null | sed -n 's/^ *Geometry: //p')
    [ "$size" = "$1" ] && return 0
    echo "the compositor's output is ${size:-not shown}, not $1" >&2
    return 1
}

# not_said TEXT: nothing on standard error has TEXT
not_said() {
    ! grep -q -- "$1" "$work/stderr" || { echo "standard error says: $1" >&2 && return 1; }
}
compositor_gone() {
    [ -z "$(output_window)" ] || { echo "the compositor's window is still shown" >&2 && return 1; }
}

eventually_seconds=15 check_eventually "the program fills the compositor's 1024 x 768 output" \
    output_is 1024x768 -- screen_shows Form1.top_left=background Form1.top_right=background \
    Form1.bottom_left=background Form1.bottom_right=background hot_spot=background
check "no box tells of a wrong screen" not_said 'Ta program ne deluje v trenutni resoluciji'
# keys go to the window under the pointer, as no window manager gives this Xvfb's focus
point Form1.centre
xdotool mousemove "$point_x" "$point_y"
# the compositor hands its seat's keyboard to the window under the pointer once it has seen the
# pointer there, which a loaded machine may not have done by the first key: until the picture
# shows, each look at the screen types the key again, which shows the same picture
typed_a_shows() {
    screen_shows picture_corner=red Picture1.bottom_right=red && return 0
    key a
    return 1
}
key a
check_eventually "a key shows its picture" typed_a_shows
click hot_spot 2
wait_for_exit
check "the hot spot ends the session with status 0" test "$exit_status" = 0
check "the compositor is gone" compositor_gone
finish
