#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The launcher on KDE Plasma's Wayland: a headless KWin (kwin_wayland --virtual, 1920 x 1080) with
# its own Xwayland. KWin shows an Xwayland window at the output's size whatever mode Xwayland
# plays for it, so the launcher shows the program on its nested 1024 x 768 screen in the middle
# of a full-screen host, which holds the keyboard. Keys go in through XTEST on Xwayland, which
# reaches the host (KWin's own shortcuts are not reached that way, see KWIN.md of the project's
# notes); screenshots are the nested screen's, as KWin's Xwayland gives none of its root.
#   usage: kde.sh
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_nested.sh"
launcher=$(dirname "$0")/../../app/bigletters-launch
export TMPDIR=$work
# ctest's code for a skipped test
kde_skip=77

command -v kwin_wayland >/dev/null ||
    { echo "SKIP: kwin_wayland is not installed (script/test installs kwin-wayland)" && exit "$kde_skip"; }
folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red
picture "$folder/Slike/empty.jpg" 60x60 yellow

# start_kwin: a headless KWin in a process group of its own, which the test's end kills whole;
# sets DISPLAY, XAUTHORITY and WAYLAND_DISPLAY as a Plasma session has them
start_kwin() {
    export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
    mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
    unset DISPLAY WAYLAND_DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM
    # the binary carries the capability cap_sys_resource, which a container's bounding set may
    # lack; a plain copy runs without it
    cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
    cat >"$work/session" <<SESSION
#!/usr/bin/env bash
for name in DISPLAY XAUTHORITY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS; do
    printf '%s=%q\n' "\$name" "\${!name:-}"
done >"$work/session.new" && mv "$work/session.new" "$work/session.env"
exec sleep 600
SESSION
    chmod +x "$work/session"
    setsid dbus-run-session -- "$work/kwin_wayland" --virtual --width 1920 --height 1080 \
        --xwayland --socket "bigletters-kde-$$" --exit-with-session "$work/session" \
        >"$work/kwin.log" 2>&1 &
    kwin_group=$!
    trap 'kill -- "-$kwin_group" 2>/dev/null || true; cleanup' EXIT
    if ! poll_until 30 test -s "$work/session.env"; then
        echo "SKIP: KWin did not come up here; its log ends:" && tail -n 5 "$work/kwin.log"
        exit "$kde_skip"
    fi
    # shellcheck disable=SC1091 # written just above
    . "$work/session.env"
    export DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
    [ -z "${XAUTHORITY:-}" ] || export XAUTHORITY
}
start_kwin

env --default-signal=INT XDG_CURRENT_DESKTOP=KDE bash "$launcher" --folder "$folder" --quiet \
    >"$work/stdout" 2>"$work/stderr" &
app=$!
pids+=("$app")

# the nested screen's display, once the program runs on it
nested_display() {
    local program_pid
    program_pid=$(pgrep -P "$app" -x "$(basename "$program")" | head -n 1) || return 1
    nested=$(tr '\0' '\n' <"/proc/$program_pid/environ" | sed -n 's/^DISPLAY=//p')
    [ -n "$nested" ]
}
poll_until 20 nested_display || true
check "the launcher says why it shows a nested screen" grep -q 'to je seja KDE Plasma' "$work/stderr"
# the host's full-screen window: the one of the output's size
host_size() {
    xwininfo -root -tree | grep -q '"bigletters-host": ("bigletters-host" "bigletters-host")  1920x1080+0+0' &&
        return 0
    echo "no window of the host's covers the 1920 x 1080 output" >&2
    return 1
}
check "the host covers the whole output" host_size
program_size() {
    [ -n "${nested:-}" ] || { echo "the program runs on no nested screen" >&2 && return 1; }
    DISPLAY=$nested xdotool search --onlyvisible --name '^Form1$' getwindowgeometry 2>/dev/null |
        grep -q 'Geometry: 1024x768' && return 0
    echo "the program's window on $nested is not 1024 x 768" >&2
    return 1
}
check "the program's window on the nested screen is 1024 x 768" program_size

# what the nested screen shows, in the layout's own pixels
shoot() { DISPLAY=${nested:-none} import -window root "$work/shot.png"; }
check_eventually "the program's colour on the nested screen" \
    screen_shows Form1.top_left=background Form1.bottom_right=background
key a
check_eventually "a key typed on KWin's Xwayland shows its picture" \
    screen_shows picture_corner=red Picture1.bottom_right-13-9=red

kill -TERM "$app"
wait_for_exit
check "SIGTERM ends the launcher with status 143" test "$exit_status" = 143
check "the host goes with it" poll_until 10 no_window_titled bigletters-host
finish
