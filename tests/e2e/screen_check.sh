#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The start-up check on one screen: the program runs on only where its full-screen window measures
# 1024 x 768 at 15 twips per pixel.
#   usage: screen_check.sh WIDTHxHEIGHT DPI wm|no-wm runs|refuses
. "$(dirname "$0")/lib.sh"
size=$1 dpi=$2 manager=$3 expected=$4

folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red
picture "$folder/Slike/empty.jpg" 60x60 yellow

start_x "$size"
# Qt takes its logical resolution on X11 from this resource, not from the server
echo "Xft.dpi: $dpi" | xrdb -merge
# the layout scales with the resolution, as twips do
layout_dpi=$dpi
[ "$manager" = wm ] && start_wm
if [ "$expected" = runs ]; then start_program "$folder"; else start_program "$folder" nowait; fi

if [ "$expected" = runs ]; then
    # start_program waited for the window to cover the screen, and the check measures at the next
    # turn of the event loop: a key drawn after that is drawn after the check, were it to hide the
    # window and bring its box
    key a
    check_eventually "typing works" screen_shows picture_corner+5+9=red
    check "no message on a $size screen at $dpi dpi" no_window Napaka
    check "the window stays" window_shown Form1
    click hot_spot 2
    wait_for_exit
    check "the hot spot ends the program with status 0" test "$exit_status" = 0
else
    check "a $size screen at $dpi dpi brings the box titled Napaka" \
        wait_until "the box" window_shown Napaka
    check "the main window is hidden" no_window Form1
    check "the program waits for the box" program_alive
    box=$(xdotool search --onlyvisible --name '^Napaka$' | head -n 1)
    declare -A geometry=()
    while IFS="=" read -r field value; do geometry[$field]=$value; done < <(xdotool getwindowgeometry --shell "$box")
    xdotool mousemove $((geometry[X] + geometry[WIDTH] / 2)) $((geometry[Y] + geometry[HEIGHT] / 2))
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    key Return
    wait_for_exit
    check "OK ends the program with status 1" test "$exit_status" = 1
    check "standard error tells why" grep -q 'Prestavite resolucijo na 1024x768!' "$work/stderr"
fi
finish
