# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# shellcheck disable=SC2034 # the lists are read by the scripts that source this file
# Debian packages the two commands need, installed only when missing.

# to build the program
build_packages=(cmake ninja-build g++ pkgconf qt6-base-dev libxcb1-dev libjpeg62-turbo-dev
    libexif-dev libxcb-xtest0-dev libxcb-screensaver0-dev libxcb-randr0-dev libxau-dev)
# to draw the sample pictures at build time: the emoji, the words' font and the emoji's strikes
build_packages+=(fonts-noto-color-emoji fonts-liberation2 libfreetype-dev)
# HEIC photos for bigletters-slike make
build_packages+=(libheif-dev)
# to draw the icon's PNG sizes from its SVG
build_packages+=(librsvg2-bin)
# sound loudness (EBU R128) and the folder tool's Ogg Vorbis writer
build_packages+=(libebur128-dev libsndfile1-dev)
# to say the sample voices at build time
build_packages+=(espeak-ng)
# the program's sound: libpulse to play, GStreamer to decode; the folder tool's recorder plays and
# records through Qt Multimedia
build_packages+=(libpulse-dev qt6-multimedia-dev libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev)
# the test fixtures' PNG chunk checksums
build_packages+=(zlib1g-dev)
# for the program to look right: the metric twin of Times New Roman; WebP and TIFF pictures
run_packages=(fonts-liberation2 qt6-image-formats-plugins)
# for the launcher: xrandr, xdg-user-dir, and the nested server where the screen cannot switch,
# with xauth for its cookie
run_packages+=(x11-xserver-utils xdg-user-dirs xserver-xephyr xauth)
# for the launcher: gdbus, for the parent's notification of what a run could not give, and
# gsettings, for GNOME's shortcuts that a keyboard hold does not stop
run_packages+=(libglib2.0-bin)
# the decoders of sounds: WAV, Ogg Vorbis and Opus (base), MP3 (good), AAC/M4A (libav)
run_packages+=(gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav)
# the client library of the sound server the program plays through
run_packages+=(libpulse0)
# to show the program and take its screenshot where there is no display
sample_packages=(imagemagick xvfb xdotool)
# for the fuzz target of the picture loader: one clang, and the fuzzer runtime of that same version
fuzz_clang_version=14
fuzz_packages=("clang-$fuzz_clang_version" "libclang-rt-$fuzz_clang_version-dev")
# for the tests on a real X server
test_packages=(xvfb xauth xdotool icewm imagemagick x11-xserver-utils x11-utils wmctrl inotify-tools)
# for the key-latency benchmark: its private X server
bench_packages=(xvfb)
# for the one style of the C++ files (and of the shell files, with shellcheck below)
test_packages+=(clang-format)
# for the tests of the launcher, the session, the install tree and the Debian package
test_packages+=(xserver-xephyr procps shellcheck xdg-user-dirs desktop-file-utils appstream groff dpkg-dev file)
test_packages+=(dbus-daemon)
# to make and measure voice recordings for the folder tool's sound tests
test_packages+=(espeak-ng ffmpeg jq)
# posnemi's tests: a real PulseAudio of their own, fed a voice, and a terminal to type in;
# make's phone M4A is decoded through GStreamer's MP4 demuxer and AAC decoder
test_packages+=(pulseaudio pulseaudio-utils tmux gstreamer1.0-plugins-good gstreamer1.0-libav)
# for the tests of the sound: a private sound server and its recorder, and makers of test sounds
test_packages+=(pulseaudio pulseaudio-utils ffmpeg espeak-ng)
# the recording matcher's cross-correlation through the FFT
build_packages+=(libfftw3-dev)
bench_packages+=(pulseaudio pulseaudio-utils ffmpeg espeak-ng)
# libdbus's start of a bus for a display that has none, which the program must not set off
test_packages+=(dbus-x11)
# a Wayland desktop, headless, and Qt's platform for it, which the program must not choose alone
test_packages+=(weston qt6-wayland)
# GNOME Shell on Wayland, headless, with its Xwayland; gsettings through dconf for its settings
test_packages+=(gnome-shell xwayland libglib2.0-bin dconf-gsettings-backend dconf-service)
# the notifications the shell is given, watched on its session bus
test_packages+=(dbus-bin)
# a file system of whole-second times on a loop image, for the picture cache's racy entries
test_packages+=(e2fsprogs)
# for the tests of the Wayland kiosk session: weston's kiosk shell, sway, and the X server in them
test_packages+=(weston sway xwayland)
# KDE Plasma's KWin on Wayland, headless, with its Xwayland, for the launcher's test there
test_packages+=(kwin-wayland)
# and keys through its fake input: the protocol, its scanner and the client library
test_packages+=(plasma-wayland-protocols libwayland-bin libwayland-dev)
# for the launcher's test on Xorg's own dummy driver, whose output lacks a 1024 x 768 mode
test_packages+=(xserver-xorg-core xserver-xorg-video-dummy)

# need_packages NAME...: installs those of the named packages that are not installed yet
need_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    # a second install running beside this one (another checkout's tests) is waited for
    local install=(apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}")
    echo "Installing ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then
        apt-get -o DPkg::Lock::Timeout=600 update -q >/dev/null && DEBIAN_FRONTEND=noninteractive "${install[@]}" >/dev/null
    elif command -v sudo >/dev/null; then
        sudo apt-get -o DPkg::Lock::Timeout=600 update -q >/dev/null && sudo DEBIAN_FRONTEND=noninteractive "${install[@]}" >/dev/null
    else
        echo "Please install the missing packages as root:" >&2
        echo "  ${install[*]}" >&2
        return 1
    fi
}

# build_program DIR [CMAKE OPTION...] [--target NAME]: configures and builds into DIR
build_program() {
    local dir=$1 options=() target=()
    shift
    while [ $# -gt 0 ]; do
        if [ "$1" = --target ]; then target=(--target "$2"); shift 2; else options+=("$1"); shift; fi
    done
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
    cmake --build "$dir" "${target[@]}"
}
