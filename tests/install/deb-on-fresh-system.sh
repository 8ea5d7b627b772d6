#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package on a fresh Debian 12, as root:
#   tests/install/on-fresh-debian.sh         (a brand-new Debian 12 made from this repository)
# It builds the .deb, removes again what the build installed, so that only the package's own
# Depends bring back what the program needs, installs it with apt-get, and starts the installed
# /usr/bin/bigletters-launch on a 1024 x 768 Xvfb: the sample set's picture for a, then the hot spot.
set -euo pipefail
cd "$(dirname "$0")/../.."
. script/lib/packages.sh
[ "$(id -u)" -eq 0 ] || { echo "$0: run it as root, on a machine of its own" >&2 && exit 2; }
export DEBIAN_FRONTEND=noninteractive

packaging_packages=(dpkg-dev file)
need_packages "${build_packages[@]}" "${run_packages[@]}" "${sample_packages[@]}" \
    "${packaging_packages[@]}"
# the tests' build too, for the layout query that the screen checks read
build_program build-deb
rm -f build-deb/bigletters_*.deb
(cd build-deb && cpack -G DEB)
deb=$(ls "$PWD"/build-deb/bigletters_*.deb)

echo "Removing what the build installed"
apt-get purge -y -q --autoremove "${build_packages[@]}" "${run_packages[@]}" \
    "${sample_packages[@]}" >/dev/null
for library in libqt6widgets6 fonts-liberation2 x11-xserver-utils; do
    if dpkg-query -W -f='${Status}' "$library" 2>/dev/null | grep -q 'install ok installed'; then
        echo "note: $library is still installed, so the package's need of it is not shown here"
    fi
done

echo "Installing $(basename "$deb")"
apt-get install -y -q "$deb" >/dev/null
# what this check itself needs to see the screen
need_packages xvfb xdotool imagemagick procps

export BIGLETTERS=/usr/bin/bigletters LAYOUT_QUERY=$PWD/build-deb/tests/layout_query
. tests/e2e/lib.sh
start_x 1024x768
# a home without a Slike folder: the launcher takes the installed sample set
home=$work/home
mkdir -p "$home"
env -u BIGLETTERS HOME="$home" /usr/bin/bigletters-launch >"$work/stdout" 2>"$work/stderr" &
app=$!
pids+=("$app")
check_eventually "the installed launcher shows the program" \
    window_mapped Form1 -- screen_shows Form1.top_left=background Form1.bottom_right=background
key a
# the sample set's card for a starts in pastel red: neither the placeholder nor the background
colours[sample_card]="246 210 210"
check_eventually "a shows the sample set's picture for a" screen_shows picture_corner=sample_card
check_eventually "a shows a large capital in the label" region_dark Crka '>' 8000
click hot_spot 2
wait_for_exit
check "the hot spot ends it with status 0" test "$exit_status" = 0
check "the man page is installed" test -f /usr/share/man/man6/bigletters.6.gz
finish
