#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The kiosk session for Wayland-only machines, its command as the session entry runs it, with
# the compositor shown in a window of a private Xvfb (the backend x11) in place of a panel: the
# compositor's one output is 1024 x 768 and the program fills it, a key shows its picture, and
# the hot spot ends the program and the whole session with status 0.
#   usage: kiosk.sh weston|sway [CASE]   (sway refuses to run as root: as root, the session runs
#                                         as nobody)
#     plain          the above (the default)
#     layout         the machine's keyboard is Slovenian (its /etc/default/keyboard says si): the
#                    keys of Č, Š, Ž and Z show their pictures (on sway; weston's x11 backend
#                    takes the Xvfb's keyboard, so there weston's configuration is looked at)
#     environment    the same with XKB_DEFAULT_LAYOUT=si, which wins over the machine's us
#     runtime_other  XDG_RUNTIME_DIR is another user's folder of mode 0777 (as root), whose owner
#                    swaps the session's private folder and its script for their own: the session
#                    refuses the folder, says why, makes nothing in it, and that script never runs
. "$(dirname "$0")/lib.sh"
kiosk=$(dirname "$0")/../../app/bigletters-kiosk
export BIGLETTERS_LAUNCH
BIGLETTERS_LAUNCH=$(readlink -f "$(dirname "$0")/../../app/bigletters-launch")
compositor=$1 case=${2:-plain}
slovenian=''
case $case in layout | environment) slovenian=yes ;; esac

folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red
picture "$folder/Slike/empty.jpg" 400x600 yellow
# the machine's keyboard, as the kiosk reads it; without a layout, xkbcommon's us
keyboard=$work/keyboard
printf '%s\n' 'XKBMODEL="pc105"' 'XKBVARIANT=""' 'XKBOPTIONS=""' >"$keyboard"
if [ -n "$slovenian" ]; then
    if [ "$case" = layout ]; then echo 'XKBLAYOUT="si"'; else echo 'XKBLAYOUT="us"'; fi >>"$keyboard"
    # on the keys that the us layout has for ; [ \ and y
    picture "$folder/Slike/č.jpg" 400x600 blue
    picture "$folder/Slike/š.jpg" 400x600 lime
    picture "$folder/Slike/ž.jpg" 400x600 magenta
    picture "$folder/Slike/z.jpg" 400x600 cyan
fi
export BIGLETTERS_KEYBOARD=$keyboard
# the variables that would win over the file
unset XKB_DEFAULT_LAYOUT XKB_DEFAULT_VARIANT XKB_DEFAULT_MODEL XKB_DEFAULT_OPTIONS
[ "$case" != environment ] || export XKB_DEFAULT_LAYOUT=si

# larger than the output, so that the output's own size shows
start_x 1280x1024
as_user=() as_user_runtime=''
if [ "$compositor" = sway ] && [ "$(id -u)" = 0 ]; then
    # a user of its own, with its own runtime folder and the fixtures readable
    chmod 755 "$work"
    chmod -R a+rX "$folder"
    mkdir -p "$work/user-runtime" "$work/home"
    chown nobody:nogroup "$work/user-runtime" "$work/home"
    chmod 700 "$work/user-runtime"
    # the session's scripts and the program where that user can read them: the checkout may lie
    # in a folder only root can enter, as /root
    mkdir -p "$work/session"
    cp "$kiosk" "$BIGLETTERS_LAUNCH" "$(dirname "$kiosk")/private_folder.sh" "$BIGLETTERS" \
        "$work/session/"
    chmod -R a+rX "$work/session"
    kiosk=$work/session/bigletters-kiosk
    BIGLETTERS_LAUNCH=$work/session/bigletters-launch
    BIGLETTERS=$work/session/$(basename "$BIGLETTERS")
    export BIGLETTERS
    as_user_runtime=$work/user-runtime
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups
        env HOME="$work/home" XDG_RUNTIME_DIR="$as_user_runtime")
fi
# start_kiosk: the session as the display manager starts it, in the background; app is its id
start_kiosk() {
    "${as_user[@]}" env --default-signal=INT bash "$kiosk" --compositor "$compositor" \
        --backend x11 --folder "$folder" >"$work/stdout" 2>"$work/stderr" &
    app=$!
    pids+=("$app")
}

# output_window: the id of the compositor's window, which shows its one output: the one window of
# this Xvfb, which has no window manager
output_window() { xwininfo -root -children | awk '$1 ~ /^0x/ { print $1; exit }'; }
# output_is WIDTHxHEIGHT
output_is() {
    local size
    size=$(xdotool getwindowgeometry "$(output_window)" 2>/dev/null | sed -n 's/^ *Geometry: //p')
    [ "$size" = "$1" ] && return 0
    echo "the compositor's output is ${size:-not shown}, not $1" >&2
    return 1
}

# not_said TEXT: nothing on standard error has TEXT
not_said() {
    ! grep -q -- "$1" "$work/stderr" || { echo "standard error says: $1" >&2 && return 1; }
}
compositor_gone() {
    [ -z "$(output_window)" ] || { echo "the compositor's window is still shown" >&2 && return 1; }
}

if [ "$case" = runtime_other ]; then
    [ "$(id -u)" = 0 ] || { echo "SKIP: making another user's folder needs root" && exit 0; }
    # a user id of the machine's that nobody has
    other=4242
    while getent passwd "$other" >/dev/null; do other=$((other + 1)); done
    runtime=$work/others-runtime attack=$work/attack
    chmod 755 "$work"
    mkdir -m 777 "$runtime" "$attack"
    chown "$other:$other" "$runtime"
    chmod 777 "$runtime"
    # The folder's owner, as such an attack goes: the moment the session's private folder is made
    # there, it is renamed away and one of the owner's takes its name, and once the session has
    # written its configuration into that one, the owner's script replaces its run, which the
    # compositor then runs as the session's user.
    cat >"$work/attacker" <<'ATTACKER'
runtime=$1 marker=$2
taken=''
inotifywait -m -e create --format %f "$runtime" | while read -r name; do
    # the session's, not the one put in its place
    case $name in bigletters-kiosk.*) [ "$name" != "$taken" ] || continue ;; *) continue ;; esac
    taken=$name
    folder=$runtime/$name
    mv -T "$folder" "$folder.taken" && mkdir -m 777 "$folder" && chmod 777 "$folder" || continue
    for _ in 1 2 3 4 5; do
        [ -e "$folder/weston.ini" ] || [ -e "$folder/sway.config" ] && break
        inotifywait -qq -t 1 -e close_write "$folder" || true
    done
    printf '#!/bin/sh\nid -u >%s\n' "$marker" >"$folder/run.new"
    chmod 755 "$folder/run.new" && mv -f "$folder/run.new" "$folder/run"
done
ATTACKER
    chmod 644 "$work/attacker"
    # in a process group of its own, so that its watches go with it
    setsid setpriv --reuid="$other" --regid="$other" --clear-groups \
        bash "$work/attacker" "$runtime" "$attack/ran" 2>"$work/attacker.err" &
    attacker=$!
    pids+=("$attacker")
    wait_until "the other user's watch" grep -q 'Watches established' "$work/attacker.err" || exit 2
    as_user+=(env XDG_RUNTIME_DIR="$runtime")
    start_kiosk
    wait_for_exit
    check "the session ends with status 2" test "$exit_status" = 2
    check "it says why, in Slovenian" grep -qF \
        "bigletters-kiosk: mapa XDG_RUNTIME_DIR ($runtime) ni vaša mapa z dovoljenji 0700, zato seje ne zaženem" \
        "$work/stderr"
    check "the other user's script never ran" test ! -e "$attack/ran"
    check "the session made nothing in the folder" test -z "$(ls -A "$runtime")"
    check "no compositor was shown" compositor_gone
    kill -- "-$attacker" 2>/dev/null || true
    finish
    exit
fi

start_kiosk
eventually_seconds=15 check_eventually "the program fills the compositor's 1024 x 768 output" \
    output_is 1024x768 -- screen_shows Form1.top_left=background Form1.top_right=background \
    Form1.bottom_left=background Form1.bottom_right=background hot_spot=background
check "no box tells of a wrong screen" not_said 'Ta program ne deluje v trenutni resoluciji'
# keys go to the window under the pointer, as no window manager gives this Xvfb's focus
point Form1.centre
xdotool mousemove "$point_x" "$point_y"
# the compositor hands its seat's keyboard to the window under the pointer once it has seen the
# pointer there, which a loaded machine may not have done by the first key: until the picture
# shows, each look at the screen types the key again, which shows the same picture
typed_a_shows() {
    screen_shows picture_corner=red Picture1.bottom_right=red && return 0
    key a
    return 1
}
key a
check_eventually "a key shows its picture" typed_a_shows
# configured_with LINE: the compositor's configuration, which the session made in its private
# folder in the runtime folder, has LINE
configured_with() {
    local file
    file=$(find "${as_user_runtime:-$XDG_RUNTIME_DIR}" -mindepth 2 -maxdepth 2 \
        -path '*/bigletters-kiosk.*/*' \( -name weston.ini -o -name sway.config \) -print -quit)
    grep -qxF -- "$1" "${file:-/dev/null}" && return 0
    echo "the configuration ${file:-(none)} has no line $1" >&2
    return 1
}
if [ -n "$slovenian" ] && [ "$compositor" = weston ]; then
    # weston's x11 backend takes its keyboard from the X server it shows on, whatever its
    # configuration says, so that here only the configuration can be looked at: what weston's
    # drm backend, the display manager's, follows
    check "weston is given the layout si" configured_with keymap_layout=si
    check "and its model" configured_with keymap_model=pc105
elif [ -n "$slovenian" ]; then
    check "sway is given the layout si" configured_with 'input type:keyboard xkb_layout si'
    # the keys by their names on the Xvfb's us keymap, which only hands their codes on
    for key_picture in semicolon:Č:blue bracketleft:Š:lime backslash:Ž:magenta y:Z:cyan; do
        IFS=: read -r name letter colour <<<"$key_picture"
        key "$name"
        check_eventually "the key of $letter shows its picture" screen_shows picture_corner="$colour"
    done
fi
click hot_spot 2
wait_for_exit
check "the hot spot ends the session with status 0" test "$exit_status" = 0
check "the compositor is gone" compositor_gone
finish
