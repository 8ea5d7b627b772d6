#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Another program holds the keyboard when this one starts: held briefly, the program takes the
# grab once it is free; held longer than the program tries, the program runs on without it and
# says so once.
#   usage: keyboard_held.sh SECONDS HOLDER
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_child_proof.sh"
seconds=$1 holder=$2

folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red
picture "$folder/Slike/b.jpg" 400x600 lime

start_x 1024x768
start_wm
"$holder" "$seconds" >"$work/holder.out" &
holding=$!
pids+=("$holding")
wait_until "the other program to hold the keyboard" grep -q held "$work/holder.out"
start_program "$folder"
said() { grep -c 'Tipkovnico drži drug program' "$work/stderr"; }

if [ "$seconds" -le 3 ]; then
    wait "$holding" || true
    key a
    check "once the keyboard is free, letters show" wait_until "the letter" shows 255 0 0
    check "the program has taken the keyboard: the Windows key opens no menu" \
        eval 'before=$(visible_windows); xdotool key super b; wait_until "the letter" shows 0 255 0 && sleep 0.2 && no_new_windows "$before"'
    check "and says nothing about it" test "$(said)" = 0
else
    # the program tries for five seconds from its start
    for tries in $(seq 160); do [ "$(said)" -ge 1 ] && break; sleep 0.05; done
    check "after trying, the program says once that it runs without the grab" test "$(said)" = 1
    check "and runs on" program_alive
    wait "$holding" || true
    key a
    check "once the other program is gone, letters show" wait_until "the letter" shows 255 0 0
    check "it said so only once" test "$(said)" = 1
fi

click 988 36 2
wait_for_exit
check "the hot spot ends the program with status 0" test "$exit_status" = 0
finish
