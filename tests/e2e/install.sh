#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program installed like a desktop program: the install tree passes the desktop tools'
# validators, the Debian package names what it needs, and the installed launcher finds its
# pictures, in the user's pictures folder or in the sample set.
#   usage: install.sh BUILD_FOLDER
. "$(dirname "$0")/lib.sh"
build=${1:?usage: $0 BUILD_FOLDER}
prefix=$work/prefix
id=org.bigletters.BigLetters

cmake --install "$build" --prefix "$prefix" >"$work/install.log"
share=$prefix/share

# validate TOOL FILE...: the tool passes the files with neither errors nor warnings (hints are fine)
validate() {
    local tool=$1
    shift
    "$tool" "$@" >"$work/validate.log" 2>&1 || { cat "$work/validate.log" >&2 && return 1; }
    ! grep -Ei 'error|warning' "$work/validate.log" >&2
}
check "the menu entry passes desktop-file-validate" validate desktop-file-validate \
    "$share/applications/$id.desktop"
check "the login session passes desktop-file-validate" validate desktop-file-validate \
    "$share/xsessions/bigletters-session.desktop"
check "the Wayland kiosk session passes desktop-file-validate" validate desktop-file-validate \
    "$share/wayland-sessions/bigletters-kiosk.desktop"
check "the AppStream data passes appstreamcli validate" validate appstreamcli validate --no-net \
    "$share/metainfo/$id.metainfo.xml"
metainfo=$share/metainfo/$id.metainfo.xml
check "the AppStream data has a content rating, a screenshot and a release" \
    all_of grep -q '<content_rating type="oars-1.1"' "$metainfo" -- \
    grep -q '<screenshot' "$metainfo" -- grep -q '<release ' "$metainfo"
check "the AppStream data has its summary and description in Slovenian as well" \
    all_of grep -q '<summary xml:lang="sl">' "$metainfo" -- \
    test "$(grep -c '<p xml:lang="sl">' "$metainfo")" -ge 2
# groff_warnings MAN_PAGE: what groff says of the compressed page, strict about warnings
groff_warnings() { zcat "$1" | groff -ww -man -z 2>&1; }
check "the man page is in section 6 and groff has no warnings about it" \
    test -z "$(groff_warnings "$share/man/man6/bigletters.6.gz")"
check "the Slovenian man pages are installed for a Slovenian locale, without groff warnings" \
    all_of test -z "$(groff_warnings "$share/man/sl/man6/bigletters.6.gz")" -- \
    test -z "$(groff_warnings "$share/man/sl/man6/bigletters-slike.6.gz")" -- \
    zgrep -q 'posnemi' "$share/man/sl/man6/bigletters-slike.6.gz" -- \
    zgrep -q '^\.so man6/bigletters.6' "$share/man/sl/man6/bigletters-launch.6.gz"
# file_type_is FILE TEXT: file(1) says TEXT of FILE
file_type_is() { file "$1" | grep -q "$2"; }
check "the icon is a scalable SVG and a 48 x 48 PNG" \
    all_of file_type_is "$share/icons/hicolor/scalable/apps/$id.svg" SVG -- \
    file_type_is "$share/icons/hicolor/48x48/apps/$id.png" "PNG image data, 48 x 48"
check "the launcher, the sessions, the nested screen's host and the sample set are installed" \
    all_of test -x "$prefix/bin/bigletters-launch" -- test -x "$prefix/bin/bigletters-session" -- \
    test -x "$prefix/bin/bigletters-kiosk" -- test -x "$prefix/bin/bigletters-host" -- \
    test -f "$share/bigletters/Slike/empty.jpg" -- test -f "$share/bigletters/Slike/a.jpg"

# the Debian package, made apart from the build folder's own packages
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/deb/bigletters_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
has_package() { grep -qE "(^|, )$1( \(|,|$)" <<<"$depends"; }
# libpulse0 comes from the sound's module alone: dpkg-shlibdeps reads it too
for package in libqt6widgets6 libqt6gui6 libjpeg62-turbo libc6 libpulse0 libgstreamer1.0-0 \
    fonts-liberation2 x11-xserver-utils xdg-user-dirs qt6-image-formats-plugins; do
    check "the package depends on $package" has_package "$package"
done
check "the package recommends the nested server and xauth, a kiosk compositor, Xwayland and gdbus" \
    test "$(dpkg-deb -f "$deb" Recommends)" = "xserver-xephyr, xauth, weston | sway, xwayland, libglib2.0-bin"
contents=$(dpkg-deb -c "$deb")
check "the package installs the launcher under /usr" grep -q ' ./usr/bin/bigletters-launch$' <<<"$contents"
check "the package installs the sound's module in its library folder" \
    grep -qE ' ./usr/lib(/[^/]+)?/bigletters/bigletters-sound.so$' <<<"$contents"
# module_needs_packaged: every package whose library the shipped module needs, as dpkg-shlibdeps
# finds them, is among the package's dependencies
module_needs_packaged() {
    local unpacked=$work/unpacked module needs package
    dpkg-deb -x "$deb" "$unpacked"
    module=$(find "$unpacked" -name bigletters-sound.so)
    mkdir -p "$work/shlibdeps/debian" && : >"$work/shlibdeps/debian/control"
    needs=$(cd "$work/shlibdeps" && dpkg-shlibdeps --ignore-missing-info -O "$module" 2>/dev/null)
    needs=${needs#shlibs:Depends=}
    echo "the module needs: $needs"
    grep -q libpulse0 <<<"$needs" || return 1
    # package_names LIST: the names of a Depends field, one a line, without their versions
    package_names() { sed -E 's/ \([^)]*\)//g; s/, */\n/g' <<<"$1"; }
    while read -r package; do
        package_names "$depends" | grep -qxF "$package" ||
            { echo "the package does not depend on $package" >&2 && return 1; }
    done < <(package_names "$needs")
}
check "the package depends on every library the sound's module needs, libpulse0 among them" \
    module_needs_packaged
# links_sound PROGRAM: whether the program links a library of the sound, which only its module may
links_sound() { ldd "$1" | grep -E 'libpulse|libgst|libsndfile|libebur128'; }
check "the installed program links none of the sound's libraries" not links_sound "$prefix/bin/bigletters"

# the installed launcher, not the one under test in the source tree, with a home of its own
start_x 1024x768
home=$work/home
mkdir -p "$home"
run_installed() {
    env -u BIGLETTERS HOME="$home" XDG_CONFIG_HOME="$home/.config" "$prefix/bin/bigletters-launch" \
        >"$work/stdout" 2>"$work/stderr" &
    app=$!
    pids+=("$app")
}
# the sample set's card for a starts in pastel red: neither the placeholder nor the background
colours[sample_card]="246 210 210"

run_installed
check_eventually \
    "without a Slike folder in the pictures folder, the installed launcher runs the program" \
    window_mapped Form1 -- screen_shows Form1.top_left=background Form1.bottom_right=background
key a
check_eventually "it shows the sample set's picture" screen_shows picture_corner=sample_card
# module_loaded: the installed program, moved from where it was built for, has loaded the sound's
# module from the install's library folder
module_loaded() {
    local pid
    for pid in $(pgrep -x bigletters); do
        [ "$(readlink "/proc/$pid/exe")" = "$prefix/bin/bigletters" ] &&
            grep -qE " $prefix/lib(/[^/]+)?/bigletters/bigletters-sound.so$" "/proc/$pid/maps" &&
            return 0
    done
    return 1
}
check "it loads its sound's module from the install's library folder" \
    poll_until "$(load_scaled 5)" module_loaded
check "and says nothing of a missing module" not grep -q 'knjižnice zvoka' "$work/stderr"
check "it tells the parent which folder it looked in" \
    grep -qF "v družinski mapi s slikami $home/Slike še ni slik" "$work/stderr"
click hot_spot 2
wait_for_exit
check "the hot spot ends it with status 0" test "$exit_status" = 0

# a parent who starts it again at once finds the display free: the launcher's watchdog, which
# holds the display's lock too, has ended before the launcher did
display_free() {
    flock -n "$XDG_RUNTIME_DIR/bigletters/screen-local-${DISPLAY#:}.lock" true
}
check "right after the launcher ends, the display is free for the next start" display_free

# with no user-dirs.dirs, the pictures folder is the home folder
mkdir "$home/Slike"
picture "$home/Slike/a.jpg" 400x600 lime
picture "$home/Slike/empty.jpg" 60x60 yellow
run_installed
check_eventually "with a Slike folder in the pictures folder, the launcher runs the program" \
    window_mapped Form1 -- screen_shows Form1.top_left=background Form1.bottom_right=background
key a
check_eventually "it shows the user's picture" screen_shows picture_corner=lime
click hot_spot 2
wait_for_exit
check "the hot spot ends it with status 0" test "$exit_status" = 0
finish
