#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where there is no X server to grab from (Qt's offscreen platform, as on Wayland) the program
# runs as ever and says once that it cannot keep the keyboard or the screen saver.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_child_proof.sh"

folder="$work/folder"
mkdir -p "$folder/Slike"
unset DISPLAY WAYLAND_DISPLAY
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
tests=$(cd "$(dirname "$0")/.." && pwd)
export QT_QPA_PLATFORM="offscreen:configfile=$tests/widget/screen-1024x768.json"

start_program "$folder" nowait
# no screen to take shots of: wait_until polls the standard error alone
check "it says so on standard error" \
    wait_until "the line" said_times 1 'ne more niti zadržati tipkovnice niti ustaviti'
check "the program runs on" program_alive
check "with no other line on standard error" said_times 1 '^bigletters:'
finish
