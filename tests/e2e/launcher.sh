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
#     added_mode      on a 1920 x 1080 Xvfb, whose output has no 1024 x 768 mode: the standard
#                     mode is added for the program's run, and taken away after; added_mode_kill
#                     the same with the launcher killed outright
#     added_mode_xorg the same on Xorg's own dummy driver, whose monitor takes 1920 x 1080 only
#     added_mode_stale the same after a launcher killed outright with its watchdog: the next
#                     one puts the screen back and the mode away first
#     scaled          a stand-in xrandr whose output takes no added mode: the screen is scaled
#                     from 1024 x 768, and the scale undone after
#     no_mode         neither an added mode nor a scale (a stand-in refuses both): a nested server
#     runtime_shared, runtime_open, runtime_other, runtime_link: an XDG_RUNTIME_DIR of
#                     another user with planted links, one of mode 0755, another user's of mode
#                     0700, one that is a link: refused, and nothing written through the links
#     state_link      a link planted as the state file: never read, its target left alone
#     spelling_screen, spelling_unix: a second launcher on DISPLAY spelled :N.0 or unix:N while
#                     one runs on :N finds the display taken
#     hung_query      xrandr --query never answers: the launcher gives up and says so;
#                     term_during_query: SIGTERM then ends it at once
#     kill_during_switch, kill_during_restore: the launcher killed outright while xrandr
#                     switches or puts back (a stand-in that then hangs): the watchdog puts the
#                     screen back; hung_restore: the launcher tries again itself, and so it
#                     does in unconfirmed_restore, where the first call says it put the screen
#                     back and did not
#     late_switch     the launcher killed outright while a slow switch (a stand-in that keeps
#                     the mode in a file) is on its way: the watchdog ends it before it puts the
#                     screen back, so that it never lands after; stale_late_switch: the launcher
#                     killed with its watchdog, the next start ends the switch before it lands
#     quiet           --quiet reaches the program
#     told            a run that fell short (a folder of no pictures, and a stand-in program
#                     that reports no sound) tells the parent in one notification, through a
#                     notification service of the test's own on a private session bus, and in
#                     the journal (a stand-in logger); told_keyboard: the real program, whose
#                     keyboard another client holds, tells it as well; all_well: a run that gave
#                     everything tells nothing
#     wayland         in a Wayland session whose X server is not Xwayland (a 1600 x 1200 Xephyr,
#                     its output named as Xephyr names it): a nested server, the screen untouched
#     xwayland        in a Wayland session on Xwayland (a 1024 x 768 Xephyr whose output a
#                     stand-in xrandr names XWAYLAND0): the program on the display itself, which
#                     asks for its mode there, and no xrandr call but the query
#     kde             the same on KDE Plasma (XDG_CURRENT_DESKTOP=KDE), whose KWin would show the
#                     program at the output's size: a nested server instead
#     display_gone    the X server goes away under the program
#     unknown_option  a message, status 2 and the screen unchanged
#     no_xrandr       the same without xrandr
#     no_display      "bigletters-launch: ni zaslona" (no display), status 2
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


# stand_in_xrandr <<BODY: an xrandr on PATH, a bash script of BODY that may call the real one as
# $real; $marks is a folder where it may leave marks for the test
stand_in_xrandr() {
    mkdir -p "$work/bin" "$work/marks"
    { printf '%s\n' '#!/usr/bin/env bash' "real=/usr/bin/xrandr marks=$work/marks" && cat; } \
        >"$work/bin/xrandr"
    chmod +x "$work/bin/xrandr"
}
marked() { [ -e "$work/marks/$1" ] || { echo "no mark $1" >&2 && return 1; }; }

# start_xorg_dummy: a private Xorg of the dummy driver, one output whose monitor's ranges admit
# 1920 x 1080 at 60 Hz and none of the usual 1024 x 768 modes; DISPLAY is it
start_xorg_dummy() {
    # Xorg takes a configuration of the caller's choosing only from root, as CI runs the tests
    [ "$(id -u)" = 0 ] || { echo "SKIP: Xorg with a configuration of its own needs root" && exit 0; }
    cat >"$work/xorg.conf" <<'CONF'
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 64000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 67.0-68.0
    VertRefresh 59.0-61.0
    Modeline "1920x1080" 148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "1920x1080"
        Virtual 1920 1080
    EndSubSection
EndSection
CONF
    start_x_server "$work/xorg.out" Xorg -config "$work/xorg.conf" -logfile "$work/xorg.log" \
        -novtswitch -sharevts || exit 2
    pids+=("$x_server_pid")
    export DISPLAY=$x_server_display XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
}

# mode_gone: the X server knows no mode the launcher added
mode_gone() {
    ! xrandr --verbose 2>/dev/null | grep -q bigletters-1024x768 && return 0
    echo "the mode bigletters-1024x768 is still there" >&2
    return 1
}

# start_notifications: a private session bus with the test's notification service on it, which
# logs what it is given to $work/notifications; and a stand-in logger on PATH, which logs its
# arguments to $work/logged
start_notifications() {
    mkfifo "$work/busfd"
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/busfd" 2>"$work/bus.log" &
    pids+=($!)
    read -r -t 10 DBUS_SESSION_BUS_ADDRESS <"$work/busfd" || { echo "no session bus" >&2; exit 2; }
    export DBUS_SESSION_BUS_ADDRESS
    "${FAKE_NOTIFICATIONS:?set FAKE_NOTIFICATIONS to the fake notification service}" \
        >"$work/notifications" &
    pids+=($!)
    wait_until "the notification service" grep -q ready "$work/notifications" || exit 2
    mkdir -p "$work/bin"
    printf '%s\n' '#!/usr/bin/env bash' "echo \"\$*\" >>$work/logged" >"$work/bin/logger"
    chmod +x "$work/bin/logger"
    export PATH=$work/bin:$PATH
}

# notifications: the notifications the service was given, one a line
notifications() { grep '^Notify ' "$work/notifications" || true; }
one_notification() {
    [ "$(notifications | wc -l)" = 1 ] && return 0
    echo "the service was given $(notifications | wc -l) notifications: $(notifications)" >&2
    return 1
}
# notification_says TEXT: the one notification's body holds TEXT
notification_says() {
    notifications | grep -qF -- "$1" && return 0
    echo "the notification does not say »$1«: $(notifications)" >&2
    return 1
}

# launcher_ended SECONDS: polls until the launcher has ended, and sets exit_status
launcher_ended() {
    exit_status=running
    wait_for_process "$app" "$1" || return 0
    exit_status=0
    wait "$app" || exit_status=$?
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

# launcher_killed_outright: a first launcher, killed with all it started, watchdog too, once the
# program shows, leaves the screen switched and its state behind; the next one says it puts the
# earlier screen back
launcher_killed_outright() {
    # its own process group, so that it and all it started can be killed at once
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
        grep -q 'zaganjalnik vrača zaslon' "$work/stderr"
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
    timeout "$(load_scaled 10)" bash "$launcher" --folder "$folder" >"$work/second.stdout" \
        2>"$work/second.stderr" && status=0 || status=$?
    check "the second launcher ends with status 2" test "$status" = 2
    check "it says why" grep -qF "bigletters že teče na zaslonu $DISPLAY" "$work/second.stderr"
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
    check "standard error says why" grep -qF 'se ni preklopil na 1024 × 768 (xrandr: Configure crtc 0 failed)' "$work/stderr"
    check "no state is left behind" no_state_left
    click hot_spot 2
    wait_for_exit
    check "the hot spot ends it with status 0" test "$exit_status" = 0
    ;;
stale_state)
    start_xephyr 1600x1200
    launcher_killed_outright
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
added_mode | added_mode_kill | added_mode_xorg)
    if [ "$case" = added_mode_xorg ]; then start_xorg_dummy; else start_x 1920x1080; fi
    start_launcher
    check_eventually "the screen is 1024 x 768 while the program runs" screen_is 1024x768
    program_fills_screen
    if [ "$case" = added_mode ]; then
        click hot_spot 2
        launcher_ended "$(load_scaled 10)"
        check "the launcher ends with status 0" test "$exit_status" = 0
        check "the screen is 1920 x 1080 again" screen_is 1920x1080
    else
        child=$(program_pid)
        kill -KILL "$app"
        check_eventually "the program ends soon after" process_ended "$child"
        check_eventually "the screen is 1920 x 1080 again" screen_is 1920x1080
    fi
    check_eventually "the added mode is gone" mode_gone
    check_eventually "no state is left behind" no_state_left
    ;;
added_mode_stale)
    # a launcher killed outright with its watchdog leaves the added mode in use; the next one
    # puts the screen back and takes the mode away before adding its own
    start_x 1920x1080
    launcher_killed_outright
    check_eventually "the screen is 1024 x 768 while the program runs" screen_is 1024x768
    program_fills_screen
    click hot_spot 2
    launcher_ended "$(load_scaled 10)"
    check "the launcher ends with status 0" test "$exit_status" = 0
    check "the screen is 1920 x 1080 again" screen_is 1920x1080
    check "the added mode is gone" mode_gone
    check "no state is left behind" no_state_left
    ;;
scaled)
    # the program on a real 1024 x 768 screen; the stand-in plays an output of 1920 x 1080 that
    # takes no added mode but scales, and logs every change
    start_x 1024x768
    stand_in_xrandr <<'XRANDR'
log=$marks/calls
case $* in
--query | --verbose) ;;
*--addmode*) echo "$*" >>"$log"; echo "X Error of failed request:  BadMatch" >&2; exit 1 ;;
*) echo "$*" >>"$log"; exit 0 ;;
esac
geometry=1920x1080+0+0 current="1920 x 1080"
if grep -q -- --scale-from "$log" && ! grep -q -- "--transform none" "$log"; then
    geometry=1024x768+0+0 current="1024 x 768"
fi
echo "Screen 0: minimum 320 x 200, current $current, maximum 16384 x 16384"
echo "HDMI-1 connected primary $geometry (normal left inverted right x axis y axis) 527mm x 296mm"
[ "$*" != --verbose ] || printf "\tTransform:  1.000000 0.000000 0.000000\n\t            0.000000 1.000000 0.000000\n\t            0.000000 0.000000 1.000000\n"
echo "   1920x1080     60.00*+"
XRANDR
    PATH=$work/bin:$PATH start_launcher
    program_fills_screen
    click hot_spot 2
    launcher_ended "$(load_scaled 10)"
    check "the launcher ends with status 0" test "$exit_status" = 0
    expected="--newmode bigletters-1024x768 65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync
--addmode HDMI-1 bigletters-1024x768
--rmmode bigletters-1024x768
--output HDMI-1 --scale-from 1024x768 --rotate normal --reflect normal
--fb 1920x1080 --output HDMI-1 --mode 1920x1080 --pos 0x0 --rotate normal --reflect normal \
--rate 60.00 --primary --output HDMI-1 --transform none"
    xrandr_calls_were() { diff <(echo "$1") "$work/marks/calls" >&2; }
    check "it tried an added mode, scaled from 1024 x 768, then put the output back unscaled" \
        xrandr_calls_were "$expected"
    ;;
no_mode)
    start_x 1920x1080
    # an output that takes neither an added mode nor a transform
    stand_in_xrandr <<'XRANDR'
case $* in
*--addmode* | *--scale-from*) echo "X Error of failed request:  BadMatch" >&2; exit 1 ;;
esac
exec $real "$@"
XRANDR
    PATH=$work/bin:$PATH start_launcher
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
        grep -qF 'nima načina 1024 × 768, ki bi ga lahko dodal ali pomanjšal zaslon nanj' "$work/stderr"
    check "the host is gone" no_window_titled bigletters-host
    ;;
runtime_shared | runtime_open | runtime_other | runtime_link)
    start_xephyr 1600x1200
    victim=$work/victim
    echo "the victim's own words" >"$victim"
    runtime=$work/shared
    case $case in
    runtime_shared)
        # another user's folder that anyone may write in, links planted under every name the
        # launcher has used for its lock and its state
        mkdir -m 777 "$runtime" "$runtime/bigletters"
        for key in "${DISPLAY//[^[:alnum:].]/_}" "local-${DISPLAY#:}"; do
            ln -s "$victim" "$runtime/bigletters/screen-$key.xrandr.new"
            ln -s "$victim" "$runtime/bigletters/screen-$key.xrandr"
            ln -s "$work/planted-$key" "$runtime/bigletters/screen-$key.lock"
        done
        chown -R nobody "$runtime" 2>/dev/null || echo "not root: the folder stays the test's own"
        ;;
    runtime_open) mkdir -m 755 "$runtime" ;;
    runtime_other)
        # private, but another user's: only root can make one, as CI runs the tests
        [ "$(id -u)" = 0 ] || { echo "SKIP: making another user's folder needs root" && exit 0; }
        mkdir -m 700 "$runtime" && chown nobody "$runtime"
        ;;
    runtime_link) mkdir -m 700 "$work/own" && ln -s "$work/own" "$runtime" ;;
    esac
    XDG_RUNTIME_DIR=$runtime start_launcher
    launcher_ended "$(load_scaled 10)"
    check "the launcher ends with status 2" test "$exit_status" = 2
    check "it says why" grep -qF "mapa XDG_RUNTIME_DIR ($runtime) ni vaša mapa z dovoljenji 0700" \
        "$work/stderr"
    check "the screen is unchanged" screen_is 1600x1200
    check "the victim's file is as it was" grep -qx "the victim's own words" "$victim"
    check "no file was made where the links point" \
        test -z "$(find "$work" -maxdepth 1 -name 'planted-*')"
    ;;
state_link)
    start_xephyr 1600x1200
    victim=$work/victim
    printf '%s\n' --output default --mode 640x480 >"$victim"
    mkdir -m 700 "$XDG_RUNTIME_DIR/bigletters"
    ln -s "$victim" "$XDG_RUNTIME_DIR/bigletters/screen-local-${DISPLAY#:}.xrandr"
    ln -s "$victim" "$XDG_RUNTIME_DIR/bigletters/screen-${DISPLAY//[^[:alnum:].]/_}.xrandr"
    start_launcher
    checks_while_switched
    click hot_spot 2
    wait_for_exit
    check "the launcher ends with status 0" test "$exit_status" = 0
    check "the screen is 1600 x 1200 again, not what the link's target says" screen_is 1600x1200
    check "the link is gone" test ! -L "$XDG_RUNTIME_DIR/bigletters/screen-local-${DISPLAY#:}.xrandr"
    check "the link's target is as it was" test "$(cat "$victim")" = "$(printf '%s\n' --output default --mode 640x480)"
    ;;
spelling_screen | spelling_unix)
    start_xephyr 1600x1200
    start_launcher
    checks_while_switched
    first=$app
    number=${DISPLAY#:}
    other=":$number.0"
    [ "$case" = spelling_screen ] || other="unix:$number"
    DISPLAY=$other timeout "$(load_scaled 10)" bash "$launcher" --folder "$folder" >"$work/second.stdout" \
        2>"$work/second.stderr" && status=0 || status=$?
    check "a second launcher on $other ends with status 2" test "$status" = 2
    check "it says the display is taken" grep -qF "bigletters že teče na zaslonu $other" "$work/second.stderr"
    app=$first
    check "the first program runs on at 1024 x 768" all_of program_alive -- screen_is 1024x768
    click hot_spot 2
    checks_put_back 0
    ;;
hung_query | term_during_query)
    start_xephyr 1600x1200
    stand_in_xrandr <<'XRANDR'
[ "$*" != --query ] || { touch "$marks/asked"; exec sleep 600; }
exec $real "$@"
XRANDR
    PATH=$work/bin:$PATH start_launcher
    check_eventually "the launcher asks xrandr" marked asked
    if [ "$case" = term_during_query ]; then
        kill -TERM "$app"
        launcher_ended 5
        check "SIGTERM ends the launcher with status 143" test "$exit_status" = 143
        check "before xrandr's deadline" not grep -q 'ni odgovoril' "$work/stderr"
    else
        launcher_ended 30
        check "the launcher gives up with status 2" test "$exit_status" = 2
        check "it says xrandr did not answer" grep -q 'xrandr ni odgovoril' "$work/stderr"
    fi
    check "the screen is unchanged" screen_is 1600x1200
    check "no program was started" no_window_titled Form1
    ;;
kill_during_switch | kill_during_restore | hung_restore | unconfirmed_restore)
    start_xephyr 1600x1200
    if [ "$case" = kill_during_switch ]; then
        # switches, then does not return
        stand_in_xrandr <<'XRANDR'
case " $* " in
*" --mode 1024x768 "*) $real "$@"; touch "$marks/hangs"; exec sleep 600 ;;
esac
exec $real "$@"
XRANDR
    elif [ "$case" = unconfirmed_restore ]; then
        # the first call that puts the screen back says it did, and does nothing
        stand_in_xrandr <<'XRANDR'
[ "$1" != --fb ] || [ -e "$marks/hangs" ] || { touch "$marks/hangs"; exit 0; }
exec $real "$@"
XRANDR
    else
        # the first call that puts the screen back hangs without doing anything
        stand_in_xrandr <<'XRANDR'
[ "$1" != --fb ] || [ -e "$marks/hangs" ] || { touch "$marks/hangs"; exec sleep 600; }
exec $real "$@"
XRANDR
    fi
    PATH=$work/bin:$PATH start_launcher
    if [ "$case" = kill_during_switch ]; then
        check_eventually "the launcher switches the screen" all_of marked hangs -- screen_is 1024x768
    else
        checks_while_switched
        click hot_spot 2
        check_eventually "the launcher puts the screen back" marked hangs
    fi
    if [ "$case" = hung_restore ] || [ "$case" = unconfirmed_restore ]; then
        launcher_ended 30
        check "the launcher ends with status 0" test "$exit_status" = 0
    else
        kill -KILL "$app"
    fi
    check_within 30 "the screen is 1600 x 1200 again" screen_is 1600x1200
    check_eventually "no state is left behind" no_state_left
    check_eventually "no program runs" no_window_titled Form1
    ;;
late_switch | stale_late_switch)
    start_x 1024x768
    # a screen of 1600 x 1200 whose switch to 1024 x 768 lands two seconds after it is asked for;
    # the call that asks for it leaves its process id in the mark switching, and each that lands
    # one in the marks landed
    stand_in_xrandr <<'XRANDR'
mode_file=$marks/mode
[ -e "$mode_file" ] || echo 1600x1200 >"$mode_file"
case " $* " in
" --query " | " --verbose ")
    mode=$(cat "$mode_file")
    echo "Screen 0: minimum 320 x 200, current ${mode/x/ x }, maximum 16384 x 16384"
    echo "default connected primary $mode+0+0 (normal left inverted right x axis y axis) 0mm x 0mm"
    for listed in 1600x1200 1024x768; do
        echo "   $listed     60.00$([ "$listed" != "$mode" ] || echo '*')"
    done
    ;;
*" --mode 1024x768 "*)
    echo $$ >"$marks/switching"
    sleep 2
    echo 1024x768 >"$mode_file"
    echo "landed $$" >>"$marks/landed"
    ;;
*" --mode "*)
    while [ "$1" != --mode ]; do shift; done
    echo "$2" >"$mode_file"
    ;;
esac
XRANDR
    export PATH=$work/bin:$PATH
    # stand_in_gone: no call of the stand-in runs any more, so none can land later
    stand_in_gone() { ! pgrep -f "$work/bin/xrandr" >/dev/null || { echo "a switch still runs" >&2 && return 1; }; }
    if [ "$case" = late_switch ]; then
        start_launcher
        check_eventually "the launcher asks for the switch" marked switching
        kill -KILL "$app"
        check_eventually "the watchdog puts the screen back" no_state_left
    else
        # the launcher killed with its watchdog, in their process group, which the switch's
        # timeout has left; then the next start, with a program that ends at once
        setsid bash "$launcher" --folder "$folder" >"$work/first.stdout" 2>"$work/first.stderr" &
        group=$!
        pids+=("$group")
        check_eventually "the first launcher asks for the switch" marked switching
        first=$(cat "$work/marks/switching")
        kill -KILL -- "-$group"
        printf '%s\n' '#!/usr/bin/env bash' 'exit 0' >"$work/ends"
        chmod +x "$work/ends"
        BIGLETTERS=$work/ends start_launcher
        launcher_ended 30
        check "the next launcher ends with status 0" test "$exit_status" = 0
        check "it says it puts the earlier screen back" grep -q 'zaganjalnik vrača zaslon' "$work/stderr"
    fi
    check_within 10 "no switch is left on its way" stand_in_gone
    if [ "$case" = stale_late_switch ]; then
        check "the first launcher's switch never landed" not grep -qx "landed $first" "$work/marks/landed"
    fi
    check "the screen is 1600 x 1200, as it was" test "$(cat "$work/marks/mode")" = 1600x1200
    ;;
quiet)
    start_xephyr 1600x1200
    # a stand-in program that tells its arguments
    printf '%s\n' '#!/usr/bin/env bash' "echo \"\$*\" >$work/arguments" >"$work/tells"
    chmod +x "$work/tells"
    BIGLETTERS=$work/tells start_launcher --quiet
    launcher_ended "$(load_scaled 10)"
    check "the launcher ends with the program's status 0" test "$exit_status" = 0
    check "the program got --quiet" test "$(cat "$work/arguments")" = --quiet
    ;;
told)
    start_x 1024x768
    start_notifications
    mkdir -p "$work/unprepared/Slike"
    # a stand-in program that had no sound server
    cat >"$work/silent" <<'PROGRAM'
#!/usr/bin/env bash
echo no-sound >>"$BIGLETTERS_REPORT"
PROGRAM
    chmod +x "$work/silent"
    folder=$work/unprepared
    BIGLETTERS=$work/silent start_launcher
    launcher_ended "$(load_scaled 10)"
    check "the launcher ends with the program's status 0" test "$exit_status" = 0
    check_within 10 "the parent gets one notification" one_notification
    check "from bigletters, of normal urgency, titled as a shortfall" \
        notification_says "Notify bigletters 1 Program bigletters je tekel z omejitvami|"
    check "it says the folder has no pictures" notification_says "v njeni mapi Slike ni slik za tipke"
    check "it says the program ran silent" notification_says "Program je tekel brez zvoka"
    check "and what to do about it" notification_says "preverite, ali je zvok vklopljen"
    check "the journal has both" all_of grep -q "^-t bigletters -- .*ni slik za tipke" "$work/logged" \
        -- grep -q "^-t bigletters -- program je tekel brez zvoka" "$work/logged"
    ;;
told_keyboard)
    start_x 1024x768
    start_notifications
    "${KEYBOARD_HOLDER:?set KEYBOARD_HOLDER}" 600 >"$work/holder.log" &
    pids+=($!)
    wait_until "the other client's grab" grep -q held "$work/holder.log" || exit 2
    start_launcher --quiet
    check_within 30 "the program gives up the keyboard" \
        grep -q "Tipkovnico drži drug program" "$work/stderr"
    click hot_spot 2
    launcher_ended "$(load_scaled 10)"
    check "the launcher ends with status 0" test "$exit_status" = 0
    check_within 10 "the parent gets one notification" one_notification
    check "it says the keyboard was not held" \
        notification_says "Program ni mogel zadržati tipkovnice"
    check "the journal has it" grep -q "^-t bigletters -- program ni mogel zadržati" "$work/logged"
    ;;
all_well)
    start_x 1024x768
    start_notifications
    start_launcher --quiet
    program_fills_screen
    click hot_spot 2
    launcher_ended "$(load_scaled 10)"
    check "the launcher ends with status 0" test "$exit_status" = 0
    check "the parent gets no notification" test -z "$(notifications)"
    check "the journal gets nothing" test ! -e "$work/logged"
    ;;
wayland)
    start_xephyr 1600x1200
    WAYLAND_DISPLAY=wayland-0 XDG_SESSION_TYPE=wayland start_launcher
    centre_layout
    nested_server_shows_program "the program shows on a nested screen"
    check "the screen is as it was" screen_is 1600x1200
    check "standard error says why, and what the launcher does" grep -qF \
        'to je seja Wayland, katere zaslona od tu ni mogoče preklopiti, zato se program pokaže na vgnezdenem zaslonu' \
        "$work/stderr"
    click hot_spot 2
    wait_for_exit
    check "the hot spot ends it with status 0" test "$exit_status" = 0
    ;;
xwayland)
    start_xephyr 1024x768
    stand_in_xrandr <<'XRANDR'
case $* in
--query) $real "$@" | sed 's/^default /XWAYLAND0 /' ;;
*) echo "$*" >>"$marks/calls" && exit 1 ;;
esac
XRANDR
    WAYLAND_DISPLAY=wayland-0 XDG_SESSION_TYPE=wayland PATH=$work/bin:$PATH start_launcher
    program_fills_screen "on the display itself"
    check "no nested server runs" not pgrep -P "$app" -f bigletters-host
    check "the launcher says nothing of a nested screen" not grep -q vgnezden "$work/stderr"
    check "xrandr is only asked what there is" not test -e "$work/marks/calls"
    click hot_spot 2
    wait_for_exit
    check "the hot spot ends it with status 0" test "$exit_status" = 0
    ;;
kde)
    start_xephyr 1600x1200
    stand_in_xrandr <<'XRANDR'
case $* in
--query) $real "$@" | sed 's/^default /XWAYLAND0 /' ;;
*) echo "$*" >>"$marks/calls" && exit 1 ;;
esac
XRANDR
    WAYLAND_DISPLAY=wayland-0 XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE PATH=$work/bin:$PATH \
        start_launcher
    centre_layout
    nested_server_shows_program "the program shows on a nested screen"
    check "standard error says why" grep -q 'to je seja KDE Plasma' "$work/stderr"
    check "the screen is as it was" screen_is 1600x1200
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
    check "standard error says the display went away" grep -q 'je med delovanjem programa izginil' "$work/stderr"
    ;;
unknown_option | no_xrandr)
    start_xephyr 1600x1200
    if [ "$case" = unknown_option ]; then
        start_launcher --frobnicate
        message="neznana možnost »--frobnicate«"
    else
        # every command there is but xrandr
        mkdir "$work/bin"
        ln -s /usr/bin/* "$work/bin/"
        rm "$work/bin/xrandr"
        PATH=$work/bin start_launcher
        message="manjka xrandr: namestite paket x11-xserver-utils"
    fi
    wait_for_exit
    check "the launcher ends with status 2" test "$exit_status" = 2
    check "standard error says: $message" grep -qF "bigletters-launch: $message" "$work/stderr"
    [ "$case" != unknown_option ] ||
        check "and what each option does" grep -qF -- '--quiet        program ne predvaja zvokov' \
            "$work/stderr"
    check "the screen is unchanged" screen_is 1600x1200
    check "no program was started" no_window_titled Form1
    ;;
no_display)
    env -u DISPLAY -u WAYLAND_DISPLAY bash "$launcher" >"$work/stdout" 2>"$work/stderr" &&
        status=0 || status=$?
    check "the launcher ends with status 2" test "$status" = 2
    check "it says there is no display" \
        test "$(cat "$work/stderr")" = "bigletters-launch: ni zaslona"
    ;;
*)
    echo "usage: $0 CASE (see the top of this file)" >&2
    exit 2
    ;;
esac
finish
