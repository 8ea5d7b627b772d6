#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program on GNOME Shell on Wayland, through its Xwayland, as a family starts it there: full
# screen over the whole output, letters and pictures, no way out through the shell's chords, the
# hot spot at its scaled place, and the desktop as it was afterwards.
#   usage: gnome.sh HOW [kill]
#     HOW   program: the program itself, from a terminal of the session
#           launcher: the menu entry's command, as the shell runs it
#     kill  the program (or the launcher) is ended by SIGKILL instead of the hot spot
#     stale the launcher is killed by SIGKILL with all it started, its watchdog too; a second
#           launcher puts the user's shortcuts back first, and the hot spot ends it
# Through the launcher there is no sound server and a's sound: the run ended by the hot spot tells
# the parent in the shell's notifications that it ran silent.
# Through the launcher, the run starts with Super+Escape, which mutter lets through any keyboard
# hold to give the shell its shortcuts back, unless the launcher has closed it; and mutter's
# shortcuts are as the user had them after the run, however it ends.
. "$(dirname "$0")/lib_gnome.sh"
how=$1 ending=${2:-hot_spot}
entry=$(dirname "$0")/../../packaging/org.bigletters.BigLetters.desktop

folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red
picture "$folder/Slike/b.jpg" 400x600 lime
picture "$folder/Slike/c.jpg" 400x600 blue
picture "$folder/Slike/empty.jpg" 400x600 yellow

start_gnome
# another program on the desktop, for the window switcher to switch to; the middle of its place
# on the output, in the layout's pixels, must show the program's colour while the program runs
xmessage -geometry 300x100+10+40 another program >/dev/null 2>&1 &
pids+=($!)
wait_for_window xmessage "$(load_seconds 10)" >/dev/null || exit 2
named_points[other_program]="$((160 * 1024 / output_width)),$((90 * 768 / output_height))"
# and its white text, 20 pixels lower, once the shell shows it
named_points[other_text]="$((160 * 1024 / output_width)),$((110 * 768 / output_height))"
check_within "$(load_seconds 10)" "the desktop shows, and the other program on it" \
    shot_size_is "${output_width}x$output_height" -- screen_shows other_text=white
keep_shot desktop
# A window that maps right after a screenshot of the shell gets its clicks unscaled until the
# pointer has moved between the two (seen with mutter 43.8 and Xwayland 22.1.9): a screenshot is
# the bed's doing, not the family's, so the pointer moves as a hand on the mouse would
desktop move $((output_width / 2)) $((output_height / 2))

# mutter's shortcuts as the user has them, one of them of the user's own
shortcuts_schema=org.gnome.mutter.wayland.keybindings
gsettings set "$shortcuts_schema" restore-shortcuts "['<Super>Escape', '<Super>F12']"
shortcuts() { gsettings list-recursively "$shortcuts_schema"; }
shortcuts >"$work/shortcuts-before"
shortcuts_as_before() { shortcuts | diff "$work/shortcuts-before" - >&2; }
# shortcuts_kept: mutter never gave the shell its shortcuts back, nor switched to another virtual
# terminal (its log tells, see start_gnome)
shortcuts_kept() {
    local ran
    ran=$(grep -o 'Restoring normal keyboard shortcuts\|Running handler for switch-to-session-[0-9]*' \
        "$work/shell.log") || return 0
    echo "mutter did what the keys say through the keyboard hold: $ran" >&2
    return 1
}

# start_through_launcher [setsid]: the menu entry's command, as the shell runs it: a word list
# from the user's PATH, where the package puts the launcher; app is it
start_through_launcher() {
    local command words
    command=$(sed -n 's/^Exec=//p' "$entry")
    read -r -a words <<<"$command"
    (cd "$HOME" && PATH="$(dirname "$0")/../../app:$PATH" exec "$@" "${words[@]}") \
        >>"$work/stdout" 2>>"$work/stderr" &
    app=$!
    pids+=("$app")
}

case $how in
program)
    start_program "$folder" nowait
    ;;
launcher)
    # the folder the launcher finds: the user's pictures folder, which holds Slike
    mkdir -p "$HOME/Pictures"
    mv "$folder/Slike" "$HOME/Pictures/"
    echo "XDG_PICTURES_DIR=\"\$HOME/Pictures\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"
    # a's sound, and no sound server to play it: a socket path where nothing answers
    mkdir "$HOME/Pictures/Zvoki"
    ffmpeg -v error -f lavfi -i sine=frequency=440:duration=0.3 -ar 48000 -ac 1 \
        "$HOME/Pictures/Zvoki/a.wav"
    export PULSE_SERVER="unix:$work/no-such-server"
    # the notifications the shell is given, and a stand-in logger for the journal
    dbus-monitor --session "type='method_call',interface='org.freedesktop.Notifications',member='Notify'" \
        >"$work/notify.log" 2>&1 &
    pids+=($!)
    mkdir -p "$work/bin"
    printf '%s\n' '#!/usr/bin/env bash' "echo \"\$*\" >>$work/logged" >"$work/bin/logger"
    chmod +x "$work/bin/logger"
    export PATH=$work/bin:$PATH
    # a process group of its own, which a stale ending kills whole
    start_through_launcher setsid
    ;;
*) echo "usage: gnome.sh program|launcher [kill]" >&2 && exit 2 ;;
esac

eventually_seconds=$(load_seconds 10)
check_eventually "the program's 1024 x 768 window is scaled over the whole output" \
    program_window_is 1024x768 -- output_grid background
if [ "$failures" -gt 0 ]; then
    # nothing after this tells more about a program that is not there to see: each check would
    # only wait out its deadline; finish shows what the program (or the launcher) said
    finish
    exit
fi
window=$(xdotool search --onlyvisible --name '^Form1$' | head -n 1) || true
eventually_seconds=$(load_seconds 5)
key a
check_eventually "a letter's picture shows" screen_shows picture_corner=red \
    -- region_dark Crka '>' 100
# the chords of the grab's table under icewm (child_proof.sh), the shell's own first; each is
# followed by a letter whose picture differs in colour from the one before, so that its showing
# tells that the chord has been handled
chords=(super alt+Tab ctrl+Escape alt+space alt+F4 Menu ctrl+alt+Delete)
# a hand on Super that taps Escape, which would give the shell its shortcuts back had the launcher
# not closed that way; and Ctrl+Alt+F2, which would switch to another virtual terminal
[ "$how" != launcher ] || chords=(super+Escape "${chords[@]}" ctrl+alt+F2)
letters=(b c)
declare -A letter_colours=([b]=lime [c]=blue)
for i in "${!chords[@]}"; do
    chord=${chords[i]} next=${letters[i % 2]}
    key "$chord"
    key "$next"
    check_eventually "after $chord the next letter's picture shows" \
        screen_shows picture_corner="${letter_colours[$next]}"
    check "after $chord the overview is closed" overview_closed
    [ "$how" != launcher ] || check "after $chord the shell has not got its shortcuts back" shortcuts_kept
    check "after $chord the program's window has the focus" program_has_focus
    # the shell's own popups (a window menu, a dialog) are no X windows: the program's colour
    # all around its letter and picture tells that nothing covers it
    check_eventually "after $chord nothing covers the program" \
        screen_shows Form1.top_left=background Form1.top_right=background \
        Form1.bottom_left=background Form1.bottom_right=background other_program=background \
        -- region_dark Crka.left_of = 0 -- region_dark Picture1.above = 0 \
        -- region_dark Picture1.below = 0 -- region_dark Picture1.right_of = 0
done

if [ "$ending" = kill ]; then
    kill -KILL "$app"
    check_eventually "the program's window goes" program_gone
elif [ "$ending" = stale ]; then
    # shortcuts_closed: the shortcuts that pass a keyboard hold are set to none
    shortcuts_closed() {
        [ "$(gsettings get "$shortcuts_schema" restore-shortcuts)" = "@as []" ] && return 0
        echo "restore-shortcuts is $(gsettings get "$shortcuts_schema" restore-shortcuts)" >&2
        return 1
    }
    kill -KILL -- "-$app"
    check_eventually "the program's window goes with the launcher and its watchdog" program_gone
    check "killed outright, the run leaves the shortcuts closed" shortcuts_closed
    start_through_launcher
    check_eventually "the next launcher says it puts the shortcuts back" \
        grep -q 'zaganjalnik vrača bližnjice GNOME' "$work/stderr"
    check_eventually "and shows the program" program_window_is 1024x768 -- output_grid background
    check "with the shortcuts closed for its own run" shortcuts_closed
    click hot_spot 2
    wait_for_exit
    check "the hot spot ends it with status 0" test "$exit_status" = 0
else
    click hot_spot 2
    wait_for_exit
    check "the hot spot at its scaled place ends the program with status 0" test "$exit_status" = 0
    if [ "$how" = launcher ]; then
        check_eventually "the shell is given a notification that the run was silent" \
            grep -q 'Program je tekel brez zvoka' "$work/notify.log"
        check "and the journal has it" grep -q '^-t bigletters -- program je tekel brez zvoka' \
            "$work/logged"
    fi
fi
check_eventually "the desktop shows as before" like_kept desktop
check_eventually "mutter's shortcuts are as the user had them" shortcuts_as_before
check "a plain client of Xwayland sees the output's own size" screen_is "${output_width}x$output_height"
check "the output's own mode is the current one" output_mode_is "${output_width}x$output_height"
finish
