# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# The rule of the folders the launcher and the kiosk session keep their files in, sourced by both.

# private_folder FOLDER: the user's own folder, mode 0700, and no link, as the XDG base directory
# rules require of the runtime folder; nobody else can plant a file or a link in it, nor rename
# what is in it
private_folder() {
    [ -d "$1" ] && [ ! -L "$1" ] && [ "$(stat -c '%u %a' -- "$1")" = "$(id -u) 700" ]
}
