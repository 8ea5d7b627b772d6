#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A picture folder of everything that can go wrong in one, and a child at the keyboard: after
# every key the program is alive and shows the letter with the picture or the placeholder.
. "$(dirname "$0")/lib.sh"

folder="$work/folder"
slike="$folder/Slike"
mkdir -p "$slike"
cd "$slike"
picture empty.jpg 60x60 yellow
mkfifo a.jpg                                   # would block a plain open for reading
mkdir b.jpg                                    # a folder under a picture's name
ln -s nowhere.jpg c.jpg                        # dangling link
ln -s /dev/zero d.jpg                          # a device: endless bytes
: >e.jpg                                       # empty
echo 'a note, not a picture' >f.jpg            # text
convert -size 80x80 xc:lime png:g.jpg          # PNG named .jpg: shown, it is a picture
picture whole.jpg 400x600 blue -attenuate 0.3 +noise Uniform
head -c $(($(stat -c %s whole.jpg) / 2)) whole.jpg >h.jpg   # cut short: its top rows are shown
convert -size 400x600 xc:red -interlace JPEG progressive.jpg
# the progressive picture claims to be 65000 x 65000 pixels
offset=$(LC_ALL=C grep -obUaP '\xff\xc2' progressive.jpg | head -n 1 | cut -d: -f1)
cp progressive.jpg i.jpg
printf '\xfd\xe8\xfd\xe8' | dd of=i.jpg bs=1 seek=$((offset + 5)) conv=notrunc status=none
convert -size 400x600 xc:red -colorspace CMYK j.jpg   # CMYK: shown in its colour
ln -s whole.jpg k.jpg                          # link to a picture: shown
head -c 100000 /dev/urandom >l.jpg             # noise
{ printf '\xff\xd8'; head -c 100000 /dev/urandom; } >m.jpg  # noise after a JPEG start
cd "$work"

start_x 1024x768
log_keys
start_program "$folder"

# key, then what the picture area's corner shows; the screen is looked at once the key's picture
# was handed to the window, as one key often shows what the one before did
while read -r key colour what; do
    mark_keys
    key "$key"
    check_eventually "$what: alive, the letter shown, and the $colour picture" \
        shown_since_mark -- program_alive -- region_dark Crka '>' 500 -- \
        screen_shows picture_corner="$colour"
done <<'TABLE'
a yellow a FIFO
b yellow a folder
c yellow a dangling link
d yellow a device
e yellow an empty file
f yellow a text file
g lime a PNG named .jpg
h blue a JPEG cut short
i yellow a progressive JPEG claiming 65000 x 65000
j red a CMYK JPEG
k blue a link to a picture
l yellow noise
m yellow noise after a JPEG start
slash yellow a slash
period yellow a dot
TABLE

# a held key, released once it has repeated twenty times: every repeat is a key in the log,
# which the program writes 50 ms after a picture shows, so the repeats come slower than that
xset r rate 300 10
mark_keys
xdotool keydown n
wait_until "the key to repeat" keys_since_mark_at_least 20
xdotool keyup n
check_eventually "a held key: alive and showing N" \
    program_alive -- region_dark Crka '>' 3000 -- screen_shows picture_corner=yellow
check "no box was shown" no_window Napaka

click hot_spot 2
wait_for_exit
check "the hot spot ends the program" test "$exit_status" = 0
finish
