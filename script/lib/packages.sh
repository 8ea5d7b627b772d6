# SPDX-License-Identifier: GPL-3.0-or-later
# Debian packages the two commands need, installed only when missing.

# to build the program
build_packages=(cmake ninja-build g++ pkgconf qt6-base-dev libxcb1-dev libjpeg62-turbo-dev
    libxcb-screensaver0-dev)
# for the program to look right: the metric twin of Times New Roman
run_packages=(fonts-liberation2)
# to draw the sample pictures, and to show the program where there is no display
sample_packages=(imagemagick xvfb xdotool)
# for the fuzzing run of the picture loader
fuzz_packages=(clang libclang-rt-14-dev)
# for the tests on a real X server
test_packages=(xvfb xauth xdotool icewm imagemagick x11-xserver-utils x11-utils wmctrl
    xserver-xephyr dbus-daemon)

# need_packages NAME...: installs those of the named packages that are not installed yet
need_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local install=(apt-get install -y --no-install-recommends "${missing[@]}")
    echo "Installing ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then
        apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive "${install[@]}" >/dev/null
    elif command -v sudo >/dev/null; then
        sudo apt-get update -q >/dev/null && sudo DEBIAN_FRONTEND=noninteractive "${install[@]}" >/dev/null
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
