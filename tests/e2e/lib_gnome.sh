# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# The end-to-end tests on GNOME Shell: a headless shell on Wayland with its Xwayland, the real
# program on it, keys and clicks through mutter's remote desktop, screenshots from the shell.
# Sourced instead of lib.sh, which it sources itself; lib.sh's checks, named points and colours
# work as there, with places of the program's 1024 x 768 layout scaled to the whole output, where
# mutter shows a 1024 x 768 full-screen window of Xwayland's.
#
# mutter starts its Xwayland at display :0 and has no option for another one. So the test runs
# in namespaces of its own: a mount namespace with a tmpfs on /tmp (its own /tmp/.X11-unix and
# lock files), a network namespace (X's and D-Bus's abstract sockets) and a process namespace,
# which ends every process the test started when the test ends. Tests run side by side and never
# touch the machine's own :0.
#
# GNOME_DESKTOP names the helper that drives the shell (tests/e2e/gnome_desktop.cpp).

# --- the namespaces --------------------------------------------------------------------------------

# ctest's code for a skipped test
gnome_skip=77
if [ -z "${BIGLETTERS_GNOME_INSIDE:-}" ]; then
    if ! command -v gnome-shell >/dev/null; then
        echo "SKIP: gnome-shell is not installed (script/test installs it)"
        exit "$gnome_skip"
    fi
    # a user who is not root becomes root of a user namespace, where the kernel allows one
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(--map-root-user)
    if ! problem=$(unshare "${as_root[@]}" --mount --net --pid --fork true 2>&1); then
        # a chroot, whose / is no mount point, or a container without the right to them
        echo "SKIP: the test needs namespaces of its own (unshare --mount --net --pid), which" \
            "this machine refuses: $problem"
        exit "$gnome_skip"
    fi
    # the run's name in the shell's command line, for a look from outside at what is left of it
    export BIGLETTERS_GNOME_RUN=${BIGLETTERS_GNOME_RUN:-$$}
    BIGLETTERS_GNOME_INSIDE=1 exec unshare "${as_root[@]}" --mount --net --pid --fork \
        --kill-child --mount-proc bash "$0" "$@"
fi

# gnome_private_tmp: a tmpfs on /tmp; the paths of the test under /tmp (a checkout or a build
# there) are bound back in, through the old /tmp kept open
gnome_private_tmp() {
    local path top kept=()
    exec {old_tmp}</tmp
    mount -t tmpfs -o mode=1777 bigletters-test /tmp
    mkdir -m 1777 /tmp/.X11-unix
    for path in "$(readlink -f "$0")" "$(readlink -f "${BASH_SOURCE[0]}")" "${BIGLETTERS:-}" "${LAYOUT_QUERY:-}" "${GNOME_DESKTOP:-}" \
        "${E2E_SHOTS:-}"; do
        [[ $path == /tmp/?* ]] || continue
        top=${path#/tmp/}
        top=${top%%/*}
        [[ " ${kept[*]} " == *" $top "* ]] && continue
        mkdir -p "/tmp/$top"
        # not canonicalized: the path through the kept descriptor would resolve to the new /tmp
        mount --no-canonicalize --bind "/proc/self/fd/$old_tmp/$top" "/tmp/$top"
        kept+=("$top")
    done
    exec {old_tmp}<&-
}
gnome_private_tmp

. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
gnome_desktop=${GNOME_DESKTOP:?set GNOME_DESKTOP to the helper that drives the shell}

# --- the output and the layout scaled to it --------------------------------------------------------

output_width=1920 output_height=1080
# the layout's own point and rectangle, in the program's 1024 x 768 pixels
# (a named point's own place is looked up in the layout too)
eval "$(declare -f point | sed -e '1s/^point/layout_point/' -e 's/^\( *\)point "/\1layout_point "/')"
eval "layout_$(declare -f rectangle)"

# point PLACE: as lib.sh's, on the output: the middle of the output pixels that show the layout's
# pixel, as the window's 1024 x 768 are scaled to the whole output
point() {
    layout_point "$1" || return
    point_x=$(((2 * point_x + 1) * output_width / (2 * 1024)))
    point_y=$(((2 * point_y + 1) * output_height / (2 * 768)))
}
# rectangle PLACE: as lib.sh's, on the output
rectangle() {
    layout_rectangle "$1" || return
    local width height left top
    IFS='x+' read -r width height left top <<<"$rect"
    local right=$(((left + width) * output_width / 1024)) bottom=$(((top + height) * output_height / 768))
    left=$((left * output_width / 1024)) top=$((top * output_height / 768))
    rect="$((right - left))x$((bottom - top))+$left+$top"
}

# --- the shell -------------------------------------------------------------------------------------

# start_gnome: a session bus, a system bus of its own (the shell asks it for logind and others,
# which are not there), the shell, its Xwayland and the helper; exports DISPLAY, XAUTHORITY and
# WAYLAND_DISPLAY as a GNOME session has them. Every step waits for what it needs, to 20 s on an
# idle machine (see load_seconds).
start_gnome() {
    local began
    began=$(x_clock)
    export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
    export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
    mkdir -p "$XDG_CONFIG_HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
    unset DISPLAY WAYLAND_DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM
    local bus
    for bus in system session; do
        dbus-daemon --session --nofork --address="unix:path=$work/$bus-bus" \
            >"$work/$bus-bus.log" 2>&1 &
        pids+=($!)
    done
    gnome_wait "the buses" test -S "$work/system-bus" -a -S "$work/session-bus" || exit 2
    export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$work/system-bus
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/session-bus
    # no banner comes and goes over the screenshots ("Screen Lock disabled" at every start), the
    # overview opens and closes at once, and the pointer's way to a click through the top left
    # corner (see gnome_desktop.cpp) opens nothing there
    local setting
    for setting in "notifications show-banners" "interface enable-animations" \
        "interface enable-hot-corners"; do
        # shellcheck disable=SC2086 # the schema's last word and the key
        timeout 10 gsettings set org.gnome.desktop.$setting false ||
            { echo "gsettings cannot set org.gnome.desktop.$setting" >&2; exit 2; }
    done

    # gnome-shell 43 now and then fails in its start on a busy machine (3 of 26 starts beside
    # twice as many busy processes as cores): it hangs, its main thread waiting on the pipe of a
    # child it forked to spawn ibus-daemon, which never gets to its exec; or it dies of a
    # segmentation fault. Either way Xwayland never answers, and that shell is no verdict on the
    # program: it is ended and a new one started, once.
    if ! start_shell; then
        echo "the shell did not come up; its log ends:"
        tail -n 5 "$work/shell.log"
        stop_shell
        echo "starting the shell once more"
        start_shell || gnome_broken
    fi
    export WAYLAND_DISPLAY=bigletters-test-$BIGLETTERS_GNOME_RUN

    coproc desktop { exec "$gnome_desktop" 2>"$work/desktop.log"; }
    pids+=("$desktop_PID")
    local ready=
    read -r -t "$(load_seconds 20)" ready <&"${desktop[0]}" || true
    [ "$ready" = ready ] || { cat "$work/desktop.log" >&2; gnome_broken; }
    # the shell opens its overview at the start; a test starts from the desktop
    gnome_wait "the overview to close" overview_closed_now || gnome_broken
    echo "the shell is ready after $((($(x_clock) - began) / 1000)) ms"
}

# start_shell: the shell, and its Xwayland as DISPLAY; fails when either does not come up
start_shell() {
    # its shortcuts in the log, which tells when mutter gives the shell its shortcuts back
    MUTTER_DEBUG=keybindings gnome-shell --headless --wayland --virtual-monitor "${output_width}x$output_height" \
        --wayland-display "bigletters-test-$BIGLETTERS_GNOME_RUN" >"$work/shell.log" 2>&1 &
    shell=$!
    pids+=("$shell")
    gnome_wait "the shell's screenshots" bus_has_name org.gnome.Shell.Screenshot &&
        gnome_wait "the shell's Xwayland" xwayland_answers
}

# stop_shell: the shell and what it started (its Xwayland) killed, and what they leave in the
# way of the next one gone: the X server's locks and sockets (on the test's own /tmp), and
# Xwayland's cookie
stop_shell() {
    local pid started
    started=$(pgrep -P "$shell" || true)
    kill -KILL "$shell" 2>/dev/null || true
    for pid in $started; do kill -KILL "$pid" 2>/dev/null || true; done
    wait "$shell" 2>/dev/null || true
    rm -f /tmp/.X[0-9]*-lock /tmp/.X11-unix/X[0-9]* "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.*
}

# load_seconds SECONDS: a deadline of SECONDS on an idle machine, and as many times that as the
# load is over the processors on a busy one, to six times: a shell that starts beside a full
# suite's builds and servers takes that much longer to come up and to draw
load_seconds() {
    local load times processors
    read -r load _ </proc/loadavg
    processors=$(nproc)
    times=$(((${load%.*} + processors - 1) / processors))
    [ "$times" -ge 1 ] || times=1
    [ "$times" -le 6 ] || times=6
    echo $(($1 * times))
}

gnome_wait() { # gnome_wait DESCRIPTION COMMAND...: as wait_until, to 20 s on an idle machine
    local what=$1
    shift
    poll_until "$(load_seconds 20)" quietly "$@" && return 0
    echo "gave up waiting for $what" >&2
    return 1
}

# gnome_broken: the bed itself failed, which is no verdict on the program
gnome_broken() {
    echo "the shell did not come up; its log ends:" >&2
    tail -n 30 "$work/shell.log" >&2
    exit 2
}

bus_has_name() {
    gdbus call --timeout 5 --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
        -m org.freedesktop.DBus.NameHasOwner "$1" | grep -q true
}

# xwayland_answers: sets DISPLAY and XAUTHORITY once the shell's Xwayland takes clients
xwayland_answers() {
    local auth
    auth=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n 1)
    [ -n "$auth" ] || return 1
    # a server that has not come up yet keeps a client waiting for its answer
    DISPLAY=:0 XAUTHORITY=$auth timeout 5 xdpyinfo >/dev/null 2>&1 || return 1
    export DISPLAY=:0 XAUTHORITY=$auth
}

# desktop COMMAND...: one command to the helper (see gnome_desktop.cpp); fails with its answer
desktop() {
    local answer=
    echo "$*" >&"${desktop[1]}"
    read -r -t 20 answer <&"${desktop[0]}" || answer="error: no answer from the helper"
    [ "$answer" = ok ] && return 0
    echo "$* -> $answer" >&2
    return 1
}

# overview_active: the shell's overview shows
overview_active() {
    gdbus call --timeout 5 --session -d org.gnome.Shell -o /org/gnome/Shell \
        -m org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive | grep -q true
}
overview_closed() {
    overview_active || return 0
    echo "the overview shows" >&2
    return 1
}
# overview_closed_now: closes the overview if it shows (Escape), and tells whether it is closed
overview_closed_now() {
    overview_active || return 0
    desktop key "$(keysym Escape)"
    return 1
}

# --- keys, clicks and screenshots as lib.sh's ------------------------------------------------------

# keysym NAME: the X keysym of a key name as xdotool spells it, for the keys the tests press
declare -A keysyms=(
    [super]=0xffeb [alt]=0xffe9 [ctrl]=0xffe3 [shift]=0xffe1 [Tab]=0xff09 [Escape]=0xff1b
    [space]=0x20 [Return]=0xff0d [F2]=0xffbf [F4]=0xffc1 [Menu]=0xff67 [Delete]=0xffff
)
keysym() {
    if [ -n "${keysyms[$1]:-}" ]; then
        echo "${keysyms[$1]}"
    elif [[ $1 =~ ^[a-z0-9]$ ]]; then
        printf '0x%x\n' "'$1"
    else
        echo "no keysym for $1" >&2
        return 2
    fi
}

# key CHORD...: each chord ("a", "alt+Tab") pressed and let go in turn
key() {
    local chord name codes
    for chord in "$@"; do
        codes=()
        IFS=+ read -r -a names <<<"$chord"
        for name in "${names[@]}"; do codes+=("$(keysym "$name")") || return 2; done
        desktop key "${codes[@]}"
    done
}

# click POINT [COUNT] (see point): COUNT clicks of the left button there
click() {
    point "$1" || return 2
    desktop click "$point_x" "$point_y" "${2:-1}"
}

shoot() { desktop shot "$work/shot.png"; }
keep_failure_shot() { shoot 2>/dev/null && keep_last_shot; }

# --- what the whole output shows -------------------------------------------------------------------

# output_grid COLOUR: on the last screenshot, a grid of 9 x 9 points over the whole output, its
# edges included, all of COLOUR (see screen_shows)
output_grid() {
    local format="" i j x y
    for i in 0 1 2 3 4 5 6 7 8; do
        for j in 0 1 2 3 4 5 6 7 8; do
            x=$((i * (output_width - 1) / 8)) y=$((j * (output_height - 1) / 8))
            format+="$x,$y %[fx:int(255*p{$x,$y}.r)] %[fx:int(255*p{$x,$y}.g)] %[fx:int(255*p{$x,$y}.b)]\n"
        done
    done
    local expected er eg eb at r g b wrong=0
    expected=$(colour_of "$1") || return 2
    read -r er eg eb <<<"$expected"
    while read -r at r g b; do
        local dr=$((r - er)) dg=$((g - eg)) db=$((b - eb))
        if [ $((dr * dr + dg * dg + db * db)) -gt $((3 * 24 * 24)) ]; then
            [ "$wrong" -lt 4 ] && echo "output pixel $at is $r $g $b, not $1" >&2
            wrong=$((wrong + 1))
        fi
    done < <(convert "$work/shot.png" -format "$format" info:)
    [ "$wrong" -eq 0 ] && return 0
    echo "$wrong of 81 points over the output are not $1" >&2
    return 1
}

# like_kept NAME: the last screenshot shows what the one kept under NAME (see keep_shot) showed,
# but for a few pixels (the clock in the top bar)
like_kept() {
    local differ=0
    differ=$(compare -metric AE -fuzz 10% "$work/kept-$1.png" "$work/shot.png" null: 2>&1) || true
    # a large count comes as "2.07e+06"
    [[ $differ =~ ^[0-9.e+]+$ ]] || { echo "the screenshots cannot be compared: $differ" >&2; return 2; }
    differ=$(printf '%.0f' "$differ")
    [ "$differ" -le $((output_width * output_height / 100)) ] && return 0
    echo "$differ pixels differ from the screenshot kept as $1" >&2
    return 1
}

# shot_size_is WIDTHxHEIGHT: the last screenshot, the whole output, has that size
shot_size_is() {
    local size
    size=$(identify -format '%wx%h' "$work/shot.png")
    [ "$size" = "$1" ] && return 0
    echo "the screenshot is $size, not $1" >&2
    return 1
}

# program_has_focus: the X input focus is on the program's window (window), as mutter gives it
program_has_focus() {
    local focus
    focus=$(xdotool getwindowfocus 2>/dev/null || echo none)
    [ -n "${window:-}" ] && [ "$focus" = "$window" ] && return 0
    echo "the focus is on $focus ($(xdotool getwindowname "$focus" 2>/dev/null)), not on ${window:-none}, the program's window" >&2
    return 1
}

# program_window_is WIDTHxHEIGHT: the program's top window (Form1) has that size on the X server
program_window_is() {
    local id size
    id=$(xdotool search --onlyvisible --name '^Form1$' | head -n 1) || true
    [ -n "$id" ] || { echo "no window of the program's is shown" >&2; return 1; }
    size=$(xwininfo -id "$id" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }')
    [ "$size" = "$1" ] && return 0
    echo "the program's window is $size, not $1" >&2
    return 1
}

# program_gone: no window of the program's is shown
program_gone() {
    window_shown Form1 || return 0
    echo "the program's window still shows" >&2
    return 1
}

# output_mode_is WIDTHxHEIGHT: the primary output's current mode, as a plain client sees it
output_mode_is() {
    local mode
    mode=$(xrandr --query | awk '/^ / && /\*/ { print $1; exit }')
    [ "$mode" = "$1" ] && return 0
    echo "the output's current mode is ${mode:-none}, not $1" >&2
    return 1
}
