#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The launcher's nested screen under icewm, on a 1920 x 1080 Xvfb, which has no 1024 x 768 mode:
# one full-screen surface with the program in its middle, which no window manager chord leaves;
# the hot spot ends the program and the host goes with it.
#   usage: nested.sh CHORD   one chord of the grab test's table (xdotool names), then a letter
#          nested.sh none    no chord: the program centred, the surface whole, the hot spot
#          nested.sh held    another program holds the keyboard: the host says so in a box, in
#                            Slovenian, and the program never starts
#          nested.sh no_server  Xephyr is not installed: the host says so in a box, in Slovenian
#          nested.sh monitors  two monitors of 1920 x 1080: the program centred on the first,
#                            the second covered in the program's colour
#          nested.sh screen_saver  the host's screen saver, set to 2 s, stays off
#          nested.sh layout  a Slovenian keyboard: the key of č shows č's picture
#          nested.sh other_user  a client without the nested display's cookie, and another user
#                            (as root), is refused there; the cookie is the launcher's user's alone
#          nested.sh close   the window manager's close on the host's window does nothing
#          nested.sh kill_host   the host killed outright: the nested server, the program and the
#                            launcher end with it
#          nested.sh kill_launcher  the launcher killed outright: its watchdog ends the program,
#                            and the host and the nested server go too
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_child_proof.sh"
. "$(dirname "$0")/lib_nested.sh"
launcher=$(dirname "$0")/../../app/bigletters-launch
export TMPDIR=$work
case=$1

folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red
picture "$folder/Slike/b.jpg" 400x600 lime
picture "$folder/Slike/empty.jpg" 400x600 yellow

if [ "$case" = monitors ]; then
    # Xvfb's Xinerama stacks its screens; RandR monitors place two halves of one screen side by side
    start_x 3840x1080
    xrandr --setmonitor left 1920/508x1080/286+0+0 screen >/dev/null
    xrandr --setmonitor right 1920/508x1080/286+1920+0 none >/dev/null
    centre_layout_on 1920 1080
    regions[second_monitor]="1920 0 1920 1080"
else
    start_x 1920x1080
    centre_layout
fi
start_wm
# the pattern saver: Xvfb draws it as a window over everything, while it cannot blank
[ "$case" != screen_saver ] || xset s 2 s noblank
if [ "$case" = layout ]; then
    setxkbmap -layout si
    # where the us layout has the semicolon, which shows the placeholder
    picture "$folder/Slike/č.jpg" 400x600 blue
fi

# start_launcher: the launcher, told to nest, in the background; app is its id
start_launcher() {
    env --default-signal=INT bash "$launcher" --folder "$folder" --nested \
        >"$work/stdout" 2>"$work/stderr" &
    app=$!
    pids+=("$app")
}

# box_has_focus: the window with the X input focus is the box's
box_has_focus() { [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = Napaka ]; }

# box_answered_ends_with_1: after Return on the box, the launcher ends with status 1 and the host
# is gone
box_answered_ends_with_1() {
    wait_until "the box to have the focus" box_has_focus || true
    key Return
    wait_for_exit
    check "once the box is answered, the launcher ends with status 1" test "$exit_status" = 1
    check "the host is gone" no_window_titled bigletters-host
}

if [ "$case" = no_server ]; then
    # every command there is but Xephyr
    mkdir "$work/bin"
    ln -s /usr/bin/* "$work/bin/"
    rm "$work/bin/Xephyr"
    PATH=$work/bin start_launcher
    check_eventually "a box tells the parent on the host's screen" window_mapped Napaka
    check "standard error gives the reason in Slovenian" \
        grep -q 'bigletters-host: .*program Xephyr, ki bi ga pokazal na sredini zaslona, pa ni nameščen' \
        "$work/stderr"
    check "and what the parent can do" \
        grep -qF 'Prijavite otroka v sejo »bigletters (otroška seja)« ali pa program zaženite' \
        "$work/stderr"
    box_answered_ends_with_1
    finish
    exit
fi

if [ "$case" = held ]; then
    "${KEYBOARD_HOLDER:?set KEYBOARD_HOLDER to the keyboard holder of the tests}" 10 >"$work/holder.out" &
    holding=$!
    pids+=("$holding")
    wait_until "the other program to hold the keyboard" grep -q held "$work/holder.out"
    start_launcher
    # the host tries for the keyboard for five seconds
    eventually_seconds=9 check_eventually "a box tells the parent on the host's screen" \
        window_mapped Napaka
    check "standard error gives the reason in Slovenian" \
        grep -q 'bigletters-host: Program bigletters se ne zažene, ker tipkovnico drži drug program' \
        "$work/stderr"
    check "no nested server was started" not pgrep -x Xephyr -P "$(pgrep -P "$app" -x bigletters-host)"
    wait "$holding" || true
    box_answered_ends_with_1
    finish
    exit
fi

# another program behind, for the window switcher to switch to
xmessage -geometry 300x100+10+10 another program &
pids+=($!)
wait_for_window xmessage "$(load_scaled 5)" >/dev/null || exit 2

start_launcher
window=$(host_window) || true
host=$(pgrep -P "$app" -x bigletters-host) || true
wait_until "the nested server" pgrep -P "${host:-0}" -x Xephyr || true
server=$(pgrep -P "${host:-0}" -x Xephyr) || true
# the nested screen is black until the program's window covers it in its colour
wait_until "the program's window on the nested screen" shows_now host_covers_screen || true
key a
check_eventually "the program shows in the middle of one surface of its colour" \
    screen_shows picture_corner=red Picture1.bottom_right-13-9=red -- host_covers_screen
check "the nested screen's top left corner is not the screen's" \
    screen_shows Picture1+1+1=red 1,1=background
before=$(visible_windows)

case $case in
close)
    # what the close button or Alt+F4 would ask, had the child reached them
    wmctrl -i -c "$window"
    window_manager_done "$window"
    key b
    check_eventually "after the window manager's close the next letter shows" \
        screen_shows picture_corner=lime -- host_covers_screen
    check "after it the host's window is still mapped" window_mapped bigletters-host
    ;;
kill_host | kill_launcher)
    program_pid=$(pgrep -P "$app" -x "$(basename "$program")") || true
    if [ "$case" = kill_host ]; then kill -KILL "${host:-0}"; else kill -KILL "$app"; fi
    check_eventually "the nested server ends" process_ended "${server:-0}"
    check_eventually "the program ends" process_ended "${program_pid:-0}"
    check_eventually "the host ends and its window goes" \
        process_ended "${host:-0}" -- no_window_titled bigletters-host
    check_eventually "the launcher ends" process_ended "$app"
    finish
    exit
    ;;
none) ;;
other_user)
    program_pid=$(pgrep -P "$app" -x "$(basename "$program")") || true
    nested=$(tr '\0' '\n' <"/proc/${program_pid:-0}/environ" | sed -n 's/^DISPLAY=//p') || true
    cookie=$(tr '\0' '\n' <"/proc/${program_pid:-0}/environ" | sed -n 's/^XAUTHORITY=//p') || true
    echo "the nested display is ${nested:-unknown}, its cookie in ${cookie:-nothing}"
    # connects DISPLAY COOKIE_FILE [AS...]: a client of the X server, with that xauth file
    connects() { "${@:3}" env XAUTHORITY="$2" xdpyinfo -display "$1" >/dev/null 2>&1; }
    check "the program has the nested display's cookie, which the nested display takes" \
        connects "${nested:-:0}" "${cookie:-/dev/null}"
    check "the cookie's file is this user's, readable by nobody else" \
        test "$(stat -c '%u %a' -- "${cookie:-/dev/null}")" = "$(id -u) 600"
    check "a client without the cookie is refused on the nested display" \
        not connects "${nested:-:0}" /dev/null
    if [ "$(id -u)" = 0 ]; then
        other=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
        check "another user is refused on the nested display" \
            not connects "${nested:-:0}" /nonexistent "${other[@]}"
        check "and cannot read the cookie" not "${other[@]}" cat -- "${cookie:-/dev/null}"
    else
        echo "not root: no other user to try"
    fi
    ;;
layout)
    key ccaron
    check_eventually "the key of č shows its picture" screen_shows picture_corner=blue
    ;;
monitors)
    check_eventually "the second monitor is covered in the program's colour" \
        screen_shows second_monitor.top_left=background second_monitor.top_right=background \
        second_monitor.bottom_left=background second_monitor.bottom_right=background \
        second_monitor.centre=background second_monitor.bottom+0-7=background
    # a child's hand on the second monitor
    click second_monitor.centre
    key b
    check_eventually "after a click on the cover the next letter shows" \
        screen_shows picture_corner=lime
    ;;
screen_saver)
    # The one fixed wait here, and on purpose: what is tested is that nothing happens while
    # nobody types, so the test must itself type nothing for longer than the saver's 2 s.
    sleep 4
    shoot
    check "after 4 s without input the screen is still the program's" \
        all_of screen_shows picture_corner=red -- host_covers_screen
    ;;
*)
    key "$case"
    # the letter after the chord comes after it in the host's queue: once it shows, the host has
    # had the chord, and the window manager whatever of it the grab left it
    key b
    check_eventually "after $case the next letter shows" screen_shows picture_corner=lime
    window_manager_done "$window"
    check_eventually "after $case one surface still covers the screen" host_covers_screen
    check "after $case the host's window has the focus" has_focus
    check "after $case no window was mapped" no_new_windows "$before"
    check "after $case the program runs" pgrep -P "$app" -x "$(basename "$program")"
    ;;
esac

click hot_spot 2
wait_for_exit
check "the hot spot ends the program and the launcher with status 0" test "$exit_status" = 0
check "the host's window goes with it" no_window_titled bigletters-host
# not a moment after: the launcher waits for them
check "the host and the nested server are gone once the launcher has ended" \
    all_of process_ended "${host:-0}" -- process_ended "${server:-0}"
finish
