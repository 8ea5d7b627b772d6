#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The launcher on KDE Plasma's Wayland: a headless KWin (kwin_wayland --virtual, 1920 x 1080) with
# its own Xwayland. KWin shows an Xwayland window at the output's size whatever mode Xwayland
# plays for it, so the launcher shows the program on its nested 1024 x 768 screen in the middle
# of a full-screen host, which holds the keyboard. Keys go in through KWin's fake input
# (KWIN_KEYS names the tool), which reaches KWin's own shortcuts as a keyboard's keys do: none of
# the window manager's chords leaves the program, nor switches the virtual desktop. Screenshots
# are the nested screen's, as KWin's Xwayland gives none of its root.
#   usage: kde.sh
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_nested.sh"
launcher=$(dirname "$0")/../../app/bigletters-launch
export TMPDIR=$work
# ctest's code for a skipped test
kde_skip=77

command -v kwin_wayland >/dev/null ||
    { echo "SKIP: kwin_wayland is not installed (script/test installs kwin-wayland)" && exit "$kde_skip"; }
[ -x "${KWIN_KEYS:-}" ] || { echo "SKIP: kwin_keys was not built: it needs plasma-wayland-protocols," \
    "libwayland-bin and libwayland-dev, which script/test installs" && exit "$kde_skip"; }
folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red
picture "$folder/Slike/b.jpg" 400x600 lime
picture "$folder/Slike/c.jpg" 400x600 blue
picture "$folder/Slike/empty.jpg" 60x60 yellow

# start_kwin: a headless KWin in a process group of its own, which the test's end kills whole;
# sets DISPLAY, XAUTHORITY and WAYLAND_DISPLAY as a Plasma session has them
start_kwin() {
    export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
    mkdir -p "$HOME/.config" && mkdir -m 700 "$XDG_RUNTIME_DIR"
    # two virtual desktops, for Ctrl+F2 to switch to the second
    printf '%s\n' '[Desktops]' 'Number=2' 'Rows=1' >"$HOME/.config/kwinrc"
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
    # the test's own tool may use KWin's fake input, which KWin keeps for the programs it knows
    KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 setsid dbus-run-session -- "$work/kwin_wayland" --virtual --width 1920 --height 1080 \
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

# the nested screen's display and the cookie it takes, once the program runs on it
nested_display() {
    local program_pid
    program_pid=$(pgrep -P "$app" -x "$(basename "$program")" | head -n 1) || return 1
    nested=$(tr '\0' '\n' <"/proc/$program_pid/environ" | sed -n 's/^DISPLAY=//p')
    nested_auth=$(tr '\0' '\n' <"/proc/$program_pid/environ" | sed -n 's/^XAUTHORITY=//p')
    [ -n "$nested" ]
}
# a whole desktop beside the program: under load, each step takes longer than on a bare server
eventually_seconds=10
poll_until 30 nested_display || true
check "the launcher says why it shows a nested screen" grep -q 'to je seja KDE Plasma' "$work/stderr"
# the host's full-screen window: the one of the output's size
host_size() {
    xwininfo -root -tree | grep -q '"bigletters-host": ("bigletters-host" "bigletters-host")  1920x1080+0+0' &&
        return 0
    echo "no window of the host's covers the 1920 x 1080 output" >&2
    return 1
}
check "the host covers the whole output" poll_until "$(load_scaled 10)" host_size
# the program's window is mapped some time after its process shows on the nested screen
program_size_now() {
    DISPLAY=$nested XAUTHORITY=${nested_auth:-} xdotool search --onlyvisible --name '^Form1$' getwindowgeometry 2>/dev/null |
        grep -q 'Geometry: 1024x768'
}
program_size() {
    [ -n "${nested:-}" ] || { echo "the program runs on no nested screen" >&2 && return 1; }
    poll_until "$(load_scaled "$eventually_seconds")" program_size_now && return 0
    echo "the program's window on $nested is not 1024 x 768" >&2
    return 1
}
check "the program's window on the nested screen is 1024 x 768" program_size

# what the nested screen shows, in the layout's own pixels
shoot() { DISPLAY=${nested:-none} XAUTHORITY=${nested_auth:-} import -window root "$work/shot.png"; }
check_eventually "the program's colour on the nested screen" \
    screen_shows Form1.top_left=background Form1.bottom_right=background
# key CHORD...: each chord ("a", "alt+Tab") pressed and let go in turn, by its evdev key codes
declare -A key_codes=([alt]=56 [ctrl]=29 [meta]=125 [Tab]=15 [Escape]=1 [F2]=60 [F4]=62
    [space]=57 [Delete]=111 [a]=30 [b]=48 [c]=46)
key() {
    local chord name codes names
    for chord in "$@"; do
        codes=()
        IFS=+ read -r -a names <<<"$chord"
        for name in "${names[@]}"; do codes+=("${key_codes[$name]:?no key code for $name}"); done
        "$KWIN_KEYS" "${codes[@]}"
    done
}
# current_desktop: the id of KWin's current virtual desktop
kwin_desktops() {
    gdbus call --timeout 5 --session -d org.kde.KWin -o /VirtualDesktopManager \
        -m org.freedesktop.DBus.Properties.Get org.kde.KWin.VirtualDesktopManager "$1"
}
first_desktop=$(kwin_desktops current)
check "KWin has two virtual desktops" grep -q 'uint32 2' <<<"$(kwin_desktops count)"
desktop_unchanged() {
    [ "$(kwin_desktops current)" = "$first_desktop" ] && return 0
    echo "KWin is on another virtual desktop: $(kwin_desktops current), not $first_desktop" >&2
    return 1
}

key a
check_eventually "a key shows its picture" \
    screen_shows picture_corner=red Picture1.bottom_right-13-9=red
# the window manager's chords, each followed by a letter whose picture differs in colour from the
# one before, so that its showing tells that the chord has been handled
chords=(alt+Tab alt+F4 ctrl+F2 meta ctrl+Escape alt+F2 alt+space ctrl+alt+Delete)
letters=(b c)
declare -A letter_colours=([b]=lime [c]=blue)
for i in "${!chords[@]}"; do
    chord=${chords[i]} next=${letters[i % 2]}
    key "$chord" "$next"
    check_eventually "after $chord the next letter's picture shows" \
        screen_shows picture_corner="${letter_colours[$next]}"
    check "after $chord the host still covers the output" host_size
    check "after $chord KWin is on the same virtual desktop" desktop_unchanged
done

kill -TERM "$app"
wait_for_exit
check "SIGTERM ends the launcher with status 143" test "$exit_status" = 143
check "the host goes with it" poll_until "$(load_scaled 10)" no_window_titled bigletters-host
finish
