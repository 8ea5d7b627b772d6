#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The launcher on a screen that is not 1024 x 768: it switches the screen for the program and puts
# it back however the program ends, or shows the program in a nested server where it cannot switch.
#   usage: launcher.sh CASE
#     hot_spot        on a 1600 x 1200 Xephyr: 1024 x 768 while the program runs, then 1600 x 1200
#     kill_program    the same when the program is killed with SIGKILL
#     status_1        the same when the program ends with status 1
#     signal_TERM     the same when the launcher gets SIGTERM; signal_INT and signal_HUP alike
#     kill_launcher   the launcher killed outright: its watchdog ends the program and puts the
#                     screen back
#     stale_state     a launcher killed outright with everything it started; the next one puts
#                     the screen back first
#     refused         the server refuses the switch: a nested server, the screen as it was
#     many_outputs    two outputs, one rotated and reflected, as a stand-in xrandr reports them
#                     (Xephyr has one): the call that puts them back names each as it was
#     second          a second launcher on the same display while the first runs: a message,
#                     and the first puts the screen back as it was before either
#     dpi_192         Xft.dpi 192 and a Qt scale factor of 2 in the desktop: the program still
#                     fills the 1024 x 768 screen; dpi_120 the same at Xft.dpi 120
#     no_mode         on a 1920 x 1080 Xvfb, which has no 1024 x 768 mode: a nested server
#     wayland         in a Wayland session (its Xwayland played by a 1600 x 1200 Xephyr): a nested
#                     server, the screen untouched
#     display_gone    the X server goes away under the program
#     unknown_option  a message, status 2 and the screen unchanged
#     no_xrandr       the same without xrandr
#     no_display      "bigletters-launch: no display", status 2
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_nested.sh"
launcher=$(dirname "$0")/../../app/bigletters-launch
# what a launcher killed outright leaves in its temporary folder goes with the test's
export TMPDIR=$work
case=$1

folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red
picture "$folder/Slike/empty.jpg" 60x60 yellow

# start_launcher [OPTION...]: the launcher in the background on the fixture folder; app is its id
start_launcher() {
    # a job in the background of a script starts with SIGINT ignored, unlike one in a terminal
    env --default-signal=INT bash "$launcher" --folder "$folder" "$@" >"$work/stdout" 2>"$work/stderr" &
    app=$!
    pids+=("$app")
}

# the program started by the launcher
program_pid() { pgrep -P "$app" -x "$(basename "$program")"; }

# the recorded screens; the lock files beside them stay
state_files() { find "$XDG_RUNTIME_DIR/bigletters" -name '*.xrandr*' 2>/dev/null; }
state_recorded() {
    [ -n "$(state_files)" ] && return 0
    echo "no screen is recorded" >&2
    return 1
}
no_state_left() {
    local files
    files=$(state_files)
    [ -z "$files" ] && return 0
    echo "left behind: $files" >&2
    return 1
}

# window_gone NAME: no window titled NAME, mapped or not
window_gone() {
    xdotool search --name "^$1\$" >/dev/null 2>&1 || return 0
    echo "there is a window titled $1" >&2
    return 1
}

# program_fills_screen [WHEN]: the program shows at 1024 x 768 from the top left corner, and a
# key shows a's picture
program_fills_screen() {
    check_eventually "${1:+$1, }the program's window fills the screen" window_mapped Form1 -- \
        screen_shows Form1.top_left=background Form1.bottom_right=background hot_spot=background
    key a
    check_eventually "${1:+$1, }typing shows a picture" \
        screen_shows picture_corner=red Picture1.bottom_right-13-9=red
}

# nested_server_shows_program DESCRIPTION: the host's full-screen window shows the program on
# the nested screen in its middle (see centre_layout)
nested_server_shows_program() {
    check_eventually "$1" window_mapped bigletters-host -- \
        screen_shows Form1.top_left=background Form1.bottom_right=background outside=background
}

# checks_while_switched: the screen is 1024 x 768 and shows the program
checks_while_switched() {
    check_eventually "the screen is 1024 x 768 while the program runs" screen_is 1024x768
    program_fills_screen
    check "the screen as it was is recorded" state_recorded
}

# checks_put_back STATUS: the launcher ended with STATUS and the screen is 1600 x 1200 again
checks_put_back() {
    wait_for_exit
    check "the launcher ends with status $1" test "$exit_status" = "$1"
    check "the screen is 1600 x 1200 again" screen_is 1600x1200
    check "no state is left behind" no_state_left
}

case $case in
hot_spot)
    start_xephyr 1600x1200
    start_launcher
    checks_while_switched
    click hot_spot 2
    checks_put_back 0
    ;;
kill_program)
    start_xephyr 1600x1200
    start_launcher
    checks_while_switched
    kill -KILL "$(program_pid)"
    checks_put_back 137
    ;;
status_1)
    start_xephyr 1600x1200
    # a stand-in that ends with 1 once it has seen the switched screen
    printf '%s\n' '#!/usr/bin/env bash' \
        'xrandr --query 2>/dev/null | grep -q "current 1024 x 768" && exit 1' 'exit 0' >"$work/ends-with-1"
    chmod +x "$work/ends-with-1"
    BIGLETTERS=$work/ends-with-1 start_launcher
    checks_put_back 1
    ;;
signal_TERM | signal_INT | signal_HUP)
    signal=${case#signal_}
    start_xephyr 1600x1200
    start_launcher
    checks_while_switched
    child=$(program_pid)
    kill -"$signal" "$app"
    checks_put_back $((128 + $(kill -l "$signal")))
    check "the program ended with the launcher" process_ended "$child"
    ;;
kill_launcher)
    start_xephyr 1600x1200
    start_launcher
    checks_while_switched
    child=$(program_pid)
    kill -KILL "$app"
    check_eventually "the program ends soon after" process_ended "$child"
    check_eventually "the screen is 1600 x 1200 again" screen_is 1600x1200
    check_eventually "no state is left behind" no_state_left
    ;;
many_outputs)
    # the program on a real 1024 x 768 screen, the launcher talking to a stand-in xrandr that
    # reports a desktop of two outputs before the switch and after it, and logs every change
    start_x 1024x768
    mkdir "$work/bin"
    cat >"$work/bin/xrandr" <<'XRANDR'
#!/usr/bin/env bash
log=${0%/bin/xrandr}/xrandr.calls
if [ "$*" != --query ]; then
    echo "$*" >>"$log"
    exit 0
fi
primary='1920x1080+0+0'
[ "$(tail -n 1 "$log" 2>/dev/null)" != "--output HDMI-1 --mode 1024x768 --rotate normal --reflect normal" ] ||
    primary='1024x768+0+0'
cat <<REPORT
Screen 0: minimum 320 x 200, current 2944 x 1280, maximum 16384 x 16384
HDMI-1 connected primary $primary (normal left inverted right x axis y axis) 527mm x 296mm
   1920x1080     60.00*+  50.00    59.94
   1280x1024     75.02    60.02
   1024x768      75.03    70.07    60.00
DP-1 connected 1024x1280+1920+0 left X axis (normal left inverted right x axis y axis) 376mm x 301mm
   1280x1024     60.02 +  75.02*
   1024x768      60.00
DP-2 disconnected (normal left inverted right x axis y axis)
REPORT
XRANDR
    chmod +x "$work/bin/xrandr"
    PATH=$work/bin:$PATH start_launcher
    program_fills_screen
    click hot_spot 2
    wait_for_exit
    check "the launcher ends with status 0" test "$exit_status" = 0
    expected="--output HDMI-1 --mode 1024x768 --rotate normal --reflect normal
--fb 2944x1280 --output HDMI-1 --mode 1920x1080 --pos 0x0 --rotate normal --reflect normal \
--rate 60.00 --primary --output DP-1 --mode 1280x1024 --pos 1920x0 --rotate left --reflect x \
--rate 75.02"
    # xrandr_calls_were CALLS: the stand-in was called with exactly CALLS, a line each
    xrandr_calls_were() { diff <(echo "$1") "$work/xrandr.calls" >&2; }
    check "it switched the primary output only, then put both back as they were" \
        xrandr_calls_were "$expected"
    ;;
second)
    start_xephyr 1600x1200
    start_launcher
    checks_while_switched
    first=$app
    # bounded, as one that did not refuse would run its own program until stopped
    timeout 10 bash "$launcher" --folder "$folder" >"$work/second.stdout" 2>"$work/second.stderr" &&
        status=0 || status=$?
    check "the second launcher ends with status 2" test "$status" = 2
    check "it says why" grep -qF "bigletters already runs on the display $DISPLAY" "$work/second.stderr"
    app=$first
    check "the first program runs on at 1024 x 768" all_of program_alive -- screen_is 1024x768
    click hot_spot 2
    checks_put_back 0
    ;;
refused)
    start_xephyr 1600x1200
    # an xrandr that refuses 1024 x 768, as a driver may
    mkdir "$work/bin"
    cat >"$work/bin/xrandr" <<'XRANDR'
#!/usr/bin/env bash
for argument in "$@"; do
    [ "$argument" != 1024x768 ] || { echo "xrandr: Configure crtc 0 failed" >&2; exit 1; }
done
exec /usr/bin/xrandr "$@"
XRANDR
    chmod +x "$work/bin/xrandr"
    PATH=$work/bin:$PATH start_launcher
    centre_layout
    nested_server_shows_program "the program shows on a nested screen"
    check "the screen is as it was" screen_is 1600x1200
    check "standard error says why" grep -q 'did not switch to 1024 x 768 (xrandr: Configure crtc 0 failed)' "$work/stderr"
    check "no state is left behind" no_state_left
    click hot_spot 2
    wait_for_exit
    check "the hot spot ends it with status 0" test "$exit_status" = 0
    ;;
stale_state)
    start_xephyr 1600x1200
    # its own process group, so that it and all it started can be killed at once, watchdog too
    setsid bash "$launcher" --folder "$folder" >"$work/stdout" 2>"$work/stderr" &
    group=$!
    pids+=("$group")
    program_fills_screen "under the first launcher"
    kill -KILL -- "-$group"
    wait "$group" 2>/dev/null || true
    check "killed outright, it leaves the screen switched and its state behind" \
        all_of screen_is 1024x768 -- state_recorded
    start_launcher
    check_eventually "the next launcher says it puts the earlier screen back" \
        grep -q 'putting back the screen' "$work/stderr"
    checks_while_switched
    click hot_spot 2
    checks_put_back 0
    ;;
dpi_192 | dpi_120)
    start_xephyr 1600x1200
    echo "Xft.dpi: ${case#dpi_}" | xrdb -merge
    QT_SCALE_FACTOR=2 QT_SCREEN_SCALE_FACTORS=2 start_launcher
    checks_while_switched
    check "no message about the screen" no_window Napaka
    click hot_spot 2
    checks_put_back 0
    ;;
no_mode)
    start_x 1920x1080
    start_launcher
    # the program's window is inside the nested server, in the middle of this display's screen
    centre_layout
    nested_server_shows_program "the program shows on a nested screen in the middle"
    point Form1.centre
    xdotool mousemove "$point_x" "$point_y"
    key a
    check_eventually "typing shows a picture" \
        screen_shows picture_corner=red Picture1.bottom_right-13-9=red
    check "the screen around the nested one is the program's colour" screen_shows 1,1=background
    check "the screen is not switched" screen_is 1920x1080
    click hot_spot 2
    wait_for_exit
    check "the hot spot ends the program and the launcher with status 0" test "$exit_status" = 0
    check "standard error says why there is a nested screen" \
        grep -q 'offers no 1024 x 768 mode; showing the program on a nested 1024 x 768 screen' "$work/stderr"
    check "the host is gone" window_gone bigletters-host
    ;;
wayland)
    start_xephyr 1600x1200
    WAYLAND_DISPLAY=wayland-0 XDG_SESSION_TYPE=wayland start_launcher
    centre_layout
    nested_server_shows_program "the program shows on a nested screen"
    check "the screen is as it was" screen_is 1600x1200
    check "standard error says why" grep -q 'this is a Wayland session' "$work/stderr"
    click hot_spot 2
    wait_for_exit
    check "the hot spot ends it with status 0" test "$exit_status" = 0
    ;;
display_gone)
    start_xephyr 1600x1200
    start_launcher
    checks_while_switched
    # Hold the display's number, so that no X server another test starts meanwhile takes it and
    # answers in the gone one's place. Servers started with -displayfd write no lock file: they
    # take the first number whose sockets they can make, and a folder where the socket file goes
    # cannot be replaced by one. The server still listens on its abstract socket until killed.
    placeholder=/tmp/.X11-unix/X${DISPLAY#:}
    rm -f "$placeholder"
    mkdir "$placeholder"
    trap 'rmdir "$placeholder" 2>/dev/null || true; cleanup' EXIT
    kill -KILL "$xephyr"
    wait_for_exit
    rmdir "$placeholder"
    check "the launcher ends with a status other than 0" \
        all_of test "$exit_status" != 0 -- test "$exit_status" != running
    check "standard error says the display went away" grep -q 'went away' "$work/stderr"
    ;;
unknown_option | no_xrandr)
    start_xephyr 1600x1200
    if [ "$case" = unknown_option ]; then
        start_launcher --frobnicate
        message="unknown option '--frobnicate'"
    else
        # every command there is but xrandr
        mkdir "$work/bin"
        ln -s /usr/bin/* "$work/bin/"
        rm "$work/bin/xrandr"
        PATH=$work/bin start_launcher
        message="xrandr is missing: install x11-xserver-utils"
    fi
    wait_for_exit
    check "the launcher ends with status 2" test "$exit_status" = 2
    check "standard error says: $message" grep -qF "bigletters-launch: $message" "$work/stderr"
    check "the screen is unchanged" screen_is 1600x1200
    check "no program was started" window_gone Form1
    ;;
no_display)
    env -u DISPLAY -u WAYLAND_DISPLAY bash "$launcher" >"$work/stdout" 2>"$work/stderr" &&
        status=0 || status=$?
    check "the launcher ends with status 2" test "$status" = 2
    check "it says there is no display" \
        test "$(cat "$work/stderr")" = "bigletters-launch: no display"
    ;;
*)
    echo "usage: $0 CASE (see the top of this file)" >&2
    exit 2
    ;;
esac
finish
