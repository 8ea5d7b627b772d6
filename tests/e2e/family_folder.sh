#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The family's picture folder: the parents' guide's five-minute recipe, word for word from a
# private home folder, makes it and checks it, and the launcher shows it, on a desktop in each
# language.
#   usage: family_folder.sh CASE SAMPLE_FOLDER   (SLIKE: the tool; BIGLETTERS: the program)
#     slovenian  LANG=sl_SI.UTF-8, the Pictures folder named Slike: the recipe fills ~/Slike
#     english    the Pictures folder ~/Pictures: the recipe fills ~/Pictures/Slike
#     old_place  the Slovenian Pictures folder with a Slike folder in it, where earlier launchers
#                looked: the recipe fills that one
#     unprepared the Slovenian Pictures folder with holiday photos only: the launcher shows the
#                sample set and names the folder it looked in
. "$(dirname "$0")/lib.sh"
case=${1:?usage: $0 CASE SAMPLE_FOLDER}
samples=${2:?usage: $0 CASE SAMPLE_FOLDER}
slike=${SLIKE:?set SLIKE to bigletters-slike}
guide=$(dirname "$0")/../../docs/starsi.md

# the launcher as installed, beside the sample set, and the tool on PATH as the recipe calls it
prefix=$work/prefix
mkdir -p "$prefix/bin" "$prefix/share/bigletters"
cp "$(dirname "$0")/../../app/bigletters-launch" "$prefix/bin/"
cp "$(dirname "$0")/../../app/private_folder.sh" "$prefix/share/bigletters/"
ln -s "$(readlink -f "$slike")" "$prefix/bin/bigletters-slike"
ln -s "$(readlink -f "$samples")/Slike" "$prefix/share/bigletters/Slike"
export PATH=$prefix/bin:$PATH

home=$work/home
mkdir -p "$home/.config" "$home/fotke"
export HOME=$home XDG_CONFIG_HOME=$home/.config
case $case in
slovenian | old_place | unprepared)
    export LANG=sl_SI.UTF-8
    # as xdg-user-dirs-update writes it for Slovenian
    cat >"$home/.config/user-dirs.dirs" <<'DIRS'
XDG_DESKTOP_DIR="$HOME/Namizje"
XDG_PICTURES_DIR="$HOME/Slike"
DIRS
    mkdir "$home/Slike"
    family=$home/Slike
    ;;
english)
    export LANG=en_GB.UTF-8
    cat >"$home/.config/user-dirs.dirs" <<'DIRS'
XDG_PICTURES_DIR="$HOME/Pictures"
DIRS
    mkdir "$home/Pictures"
    family=$home/Pictures/Slike
    ;;
*)
    echo "usage: $0 CASE SAMPLE_FOLDER (see the top of this file)" >&2
    exit 2
    ;;
esac
[ "$case" != old_place ] || { mkdir "$home/Slike/Slike" && family=$home/Slike/Slike; }
# a holiday photo of the desktop's Pictures folder, which is no key's picture
[ ! -d "$home/Slike" ] || picture "$home/Slike/dopust-na-morju.jpg" 800x600 blue

# the recipe's photos, each a colour of its own
picture "$home/fotke/avto.jpg" 800x1200 lime
# a real HEIC where ImageMagick has libheif's encoder, else a PNG under that name, which the tool
# reads by its content all the same
convert -size 600x900 xc:blue "$home/fotke/banana.heic" 2>/dev/null ||
    convert -size 600x900 xc:blue "PNG:$home/fotke/banana.heic"
picture "$home/fotke/IMG_0042.HEIC" 600x900 magenta
convert -size 600x900 xc:yellow "$home/fotke/zvezda.png"

# recipe_step NUMBER: the commands of that step of the guide's recipe, its code block with the
# lines joined where they go on
recipe_step() {
    sed -n '/^## Mapa s slikami v petih minutah/,/^## /p' "$guide" |
        sed -n "/^$1\\. /,/^[0-9]\\. /p" | sed -n "/^ *\`\`\`sh\$/,/^ *\`\`\`\$/p" | sed '/```/d' |
        sed -e :a -e '/\\$/N; s/\\\n//; ta'
}
make_commands=$(recipe_step 2)
check "the guide's recipe has a make command" grep -q '^ *bigletters-slike make ' <<<"$make_commands"

launch() {
    # the installed launcher, with the program under test in place of an installed one
    BIGLETTERS=$program bigletters-launch >"$work/stdout" 2>"$work/stderr" &
    app=$!
    pids+=("$app")
}

start_x 1024x768
if [ "$case" = unprepared ]; then
    launch
    # the sample set's card for a starts in pastel red: neither the placeholder nor the background
    colours[sample_card]="246 210 210"
    check_eventually "the program runs" window_mapped Form1
    key a
    check_eventually "it shows the sample set's picture" screen_shows picture_corner=sample_card
    check "standard error names the family's folder it looked in" \
        grep -qF "v družinski mapi s slikami $family še ni slik" "$work/stderr"
    click hot_spot 2
    wait_for_exit
    check "the hot spot ends it with status 0" test "$exit_status" = 0
    finish
    exit
fi

# the recipe, from the home folder, as a parent types it
(cd "$home" && bash -euo pipefail -c "$make_commands") >"$work/make.out" 2>"$work/make.err" &&
    status=0 || status=$?
check "the recipe's make ends with status 0" test "$status" = 0
made_in_family() {
    local file
    for file in a.jpg b.jpg r.jpg empty.jpg; do
        [ -f "$family/$file" ] || { echo "$family/$file is missing" >&2 && return 1; }
    done
}
check "it made the pictures in the family's folder $family" made_in_family
(cd "$home" && bigletters-slike check) >"$work/check.out" 2>&1 || true
check "check without a folder looks at the family's folder" \
    grep -qF "Mapa: $family" "$work/check.out"

launch
check_eventually "the launcher runs the program" window_mapped Form1
key a
check_eventually "a shows the family's own picture" screen_shows picture_corner=lime
key r
check_eventually "r shows the picture named on the command line" screen_shows picture_corner=magenta
check "standard error says nothing about the folder" not grep -q 'mapi' "$work/stderr"
click hot_spot 2
wait_for_exit
check "the hot spot ends it with status 0" test "$exit_status" = 0
finish
