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
[ "$manager" = wm ] && start_wm
if [ "$expected" = runs ]; then start_program "$folder"; else start_program "$folder" nowait; fi
# the layout scales with the resolution, as twips do
scaled() { echo $(($1 * dpi / 96)); }

if [ "$expected" = runs ]; then
    sleep 0.5
    check "no message on a $size screen at $dpi dpi" \
        eval '! xdotool search --onlyvisible --name "^Napaka$"'
    check "the window stays" xdotool search --onlyvisible --name '^Form1$'
    key a
    shoot
    check "typing works" near "$(scaled 510)" "$(scaled 90)" 255 0 0
    click "$(scaled 988)" "$(scaled 36)" 2
    wait_for_exit
    check "the hot spot ends the program with status 0" test "$exit_status" = 0
else
    check "a $size screen at $dpi dpi brings the box titled Napaka" \
        wait_until "the box" xdotool search --onlyvisible --name '^Napaka$'
    check "the main window is hidden" eval '! xdotool search --onlyvisible --name "^Form1$"'
    check "the program waits for the box" program_alive
    box=$(xdotool search --onlyvisible --name '^Napaka$' | head -n 1)
    eval "$(xdotool getwindowgeometry --shell "$box")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    key Return
    wait_for_exit
    check "OK ends the program with status 1" test "$exit_status" = 1
    check "standard error tells why" grep -q 'Prestavite resolucijo na 1024x768!' "$work/stderr"
fi
finish
