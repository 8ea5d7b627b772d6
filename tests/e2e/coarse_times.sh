#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On a file system whose times are whole seconds (ext4 with 128-byte inodes, on a loop image), a
# picture rewritten in place within the second it was shown in, its time set back, looks the same
# to fstat as before: same inode, size and times. The next key must show the new picture all the
# same. Needs root and loop devices; ends with status 77 (skipped) where they are not to be had.
. "$(dirname "$0")/lib.sh"

skip() {
    echo "SKIP: $*" >&2
    exit 77
}
image="$work/coarse.img"
mnt="$work/coarse"
truncate -s 32M "$image"
mkfs.ext4 -q -F -I 128 "$image" >"$work/mkfs.log" 2>&1 || skip "mkfs.ext4 -I 128 failed: $(cat "$work/mkfs.log")"
mkdir "$mnt"
mount -o loop "$image" "$mnt" 2>"$work/mount.log" || skip "no loop mount here: $(cat "$work/mount.log")"
# the program's current directory is on the image: it ends before the image is unmounted
unmount() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    umount "$mnt" 2>/dev/null || true
    cleanup
}
trap unmount EXIT

slike="$mnt/Slike"
mkdir "$slike"
picture "$slike/empty.jpg" 400x600 yellow
picture "$work/red.jpg" 400x600 red
picture "$work/blue.jpg" 400x600 blue
# of one size, so that one rewritten over the other keeps the file's size
truncate -s 40000 "$work/red.jpg" "$work/blue.jpg"
cp "$work/red.jpg" "$slike/a.jpg"

start_x 1024x768
start_program "$mnt"

state() { stat -c '%i %s %Y %Z' "$slike/a.jpg"; }
second_just_began() { [ "$(date +%N)" -lt 100000000 ]; }
# the program's reads of a.jpg, each told once it closes the file (a write closes otherwise)
inotifywait -m -e close_nowrite --format %f "$slike" >"$work/closes" 2>"$work/closes.log" &
pids+=($!)
wait_until "the watch on the folder" grep -q 'Watches established' "$work/closes.log"
reads_of_a() { grep -c '^a\.jpg$' "$work/closes" || true; }
read_again() { [ "$(reads_of_a)" -gt "$1" ]; }

# the rewrite has to fall in the second the picture was written and read in: a try that crosses
# into the next second is made again. The program has read the picture once it closes it, which
# is told sooner than a screenshot could show it, as a busy machine needs all of the second.
fooled=no
for _ in $(seq 1 15); do
    wait_until "the start of a second" second_just_began
    reads=$(reads_of_a)
    cp "$work/red.jpg" "$slike/a.jpg"
    key a
    if ! poll_until 1 read_again "$reads"; then
        key x
        continue
    fi
    before=$(state)
    dd if="$work/blue.jpg" of="$slike/a.jpg" conv=notrunc status=none
    touch -m -d "@$(stat -c %Y "$slike/a.jpg")" "$slike/a.jpg"
    if [ "$(state)" = "$before" ]; then
        fooled=yes
        break
    fi
    key x
done
check "the rewrite left the file's state as it was (inode, size, times)" test "$fooled" = yes
check_eventually "the picture read before the rewrite shows" screen_shows Picture1.centre=red
key x
check_eventually "another key shows the placeholder" screen_shows Picture1.centre=yellow
key a
check_eventually "the rewritten picture shows at its next key" screen_shows Picture1.centre=blue
finish
