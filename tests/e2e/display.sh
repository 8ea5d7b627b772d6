#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a 1024 x 768 X server: layout, letters, pictures, focus and the way out.
. "$(dirname "$0")/lib.sh"

folder="$work/folder"
mkdir -p "$folder/Slike"
cd "$folder/Slike"
# red where the picture area shows it, blue beyond its right and bottom edges
picture a.jpg 500x700 red -fill blue -draw 'rectangle 400,0 499,699' -draw 'rectangle 0,600 499,699'
picture b.jpg 100x100 lime
picture č.jpg 200x200 magenta
picture empty.jpg 60x60 yellow
cd "$work"

start_x 1024x768
# č on a key of its own, before the program reads the keyboard map
xmodmap -e "keycode 93 = ccaron Ccaron"
log_keys
start_program "$folder"
watch_reads "$folder/Slike"

read -r _ _ width height <<<"${regions[Form1]}"
check "the window covers the screen" \
    test "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' ')" = "X=0 Y=0 WIDTH=$width HEIGHT=$height "
shoot
check "the screen is the window's colour, corners and hot spot included" \
    screen_shows Form1.top_left=background Form1.bottom_right=background \
    Form1.top_right=background hot_spot=background Picture1.centre=background
check "the label is empty at start" region_dark Crka = 0

key a
check_eventually "a shows a large capital in the label" region_dark Crka '>' 8000
check_eventually "nothing is drawn outside the label" region_dark Crka.left_of = 0
check_eventually "a's picture is drawn from the area's top left corner" \
    screen_shows picture_corner=red Picture1.bottom_right-13-9=red
check_eventually "the picture is clipped at the area's right and bottom edges" \
    screen_shows Picture1.right+2+0=background Picture1.bottom+0+2=background

key b
check_eventually "b's smaller picture replaces a's, the rest is background" \
    screen_shows picture_corner=lime picture_corner+95+94=lime \
    picture_corner+105+109=background Picture1.bottom_right-13-9=background

key x
check_eventually "a character without a picture shows the placeholder" \
    screen_shows picture_corner=yellow picture_corner+65+64=background

key ccaron
check_eventually "č shows its picture and a capital" \
    screen_shows picture_corner=magenta -- region_dark Crka '>' 8000

key ampersand
check_eventually "& leaves the label blank and shows the placeholder" \
    region_dark Crka = 0 -- screen_shows picture_corner=yellow

# a key that must do nothing, then one that shows: once the second one is in the key log, the
# first key has been handled, and it did nothing
mark_keys
key Tab a
key Tab b
check_eventually "after Tab the hot spot has the focus and keys do nothing" \
    first_key_since_mark b
check_eventually "a second Tab gives the picture area the focus again" \
    screen_shows picture_corner=lime

# the first key handled since the mark is a, typed after the click on the picture area, and not
# č, typed while the hot spot had the focus. The program may be slow to show it on a busy
# machine, never to get the key: where no a was logged by the deadline, a is typed again, up to
# three times, to tell a key the program lost (logged once typed again) from one it got but did
# not act on. Either fails the check; the retypes are counted in its output.
mark_keys
click hot_spot
key ccaron
click Picture1.centre
key a
check_eventually "a single click on the hot spot keeps the program and takes the focus" \
    first_key_since_mark a -- program_alive
retypes=0
while [ -z "$(keys_since_mark)" ] && [ "$retypes" -lt 3 ] && program_alive 2>/dev/null; do
    retypes=$((retypes + 1))
    key a
    poll_until "$(load_scaled "$eventually_seconds")" key_since_mark 2>/dev/null || true
done
if [ "$retypes" -gt 0 ] && [ -n "$(keys_since_mark)" ]; then
    echo "the key a after the click was lost: typed again $retypes times, it was logged" >&2
elif [ "$retypes" -gt 0 ]; then
    echo "the key a after the click was never read, typed again $retypes times" >&2
fi
echo "retypes of a after the click: $retypes"
check "the first key a after the click was not lost" test "$retypes" = 0
check_eventually "a click on the picture area gives it the focus back" screen_shows picture_corner=red

click Picture1.centre 2
click Crka.centre 2
# handled after the double-clicks, so it shows only if the program is still there
key b
check_eventually "a double-click elsewhere does nothing" \
    screen_shows picture_corner=lime -- program_alive

click hot_spot 2
wait_for_exit
check "a double-click on the hot spot ends the program with status 0" test "$exit_status" = 0
finish
