#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The login session: the program at 1024 x 768 with nothing else, and the session script ends when
# the program ends.
#   usage: session.sh CASE
#     plain       on a 1600 x 1200 Xephyr, which offers 1024 x 768
#     added_mode  on a 1920 x 1080 Xvfb, whose output has no 1024 x 768 mode: the launcher adds it
#     quiet       --quiet reaches the program
#     hung_xrandr an xrandr that never answers: the session and the launcher give up and say so
. "$(dirname "$0")/lib.sh"
session=$(dirname "$0")/../../app/bigletters-session
case=${1:?usage: $0 CASE}

folder="$work/folder"
mkdir -p "$folder/Slike"
picture "$folder/Slike/a.jpg" 400x600 red
picture "$folder/Slike/empty.jpg" 60x60 yellow

start_session() {
    bash "$session" --folder "$folder" "$@" >"$work/stdout" 2>"$work/stderr" &
    app=$!
    pids+=("$app")
}

# session_ended SECONDS: polls until the session script has ended, and sets exit_status
session_ended() {
    exit_status=running
    wait_for_process "$app" "$1" || return 0
    exit_status=0
    wait "$app" || exit_status=$?
}

# nothing_recorded: the session, unlike the launcher, records no screen to put back
nothing_recorded() {
    local recorded
    recorded=$(find "$XDG_RUNTIME_DIR/bigletters" -name '*.xrandr*' 2>/dev/null)
    [ -z "$recorded" ] && return 0
    echo "recorded: $recorded" >&2
    return 1
}

case $case in
plain | added_mode)
    if [ "$case" = plain ]; then start_xephyr 1600x1200; else start_x 1920x1080; fi
    start_session
    check_eventually "the screen is 1024 x 768" screen_is 1024x768
    check_eventually "the program fills the screen" \
        window_mapped Form1 -- screen_shows Form1.top_left=background Form1.bottom_right=background
    key a
    check_eventually "typing shows a picture" \
        screen_shows picture_corner=red Picture1.bottom_right-13-9=red
    [ "$case" != plain ] || check "nothing is recorded to put back" nothing_recorded
    click hot_spot 2
    session_ended "$(load_scaled 10)"
    check "the session script ends with the program, status 0" test "$exit_status" = 0
    ;;
quiet)
    start_xephyr 1600x1200
    printf '%s\n' '#!/usr/bin/env bash' "echo \"\$*\" >$work/arguments" >"$work/tells"
    chmod +x "$work/tells"
    BIGLETTERS=$work/tells start_session --quiet
    session_ended "$(load_scaled 10)"
    check "the session ends with the program's status 0" test "$exit_status" = 0
    check "the program got --quiet" test "$(cat "$work/arguments")" = --quiet
    ;;
hung_xrandr)
    start_xephyr 1600x1200
    mkdir "$work/bin"
    printf '%s\n' '#!/usr/bin/env bash' 'exec sleep 600' >"$work/bin/xrandr"
    chmod +x "$work/bin/xrandr"
    PATH=$work/bin:$PATH start_session
    session_ended 40
    check "the session ends with status 2" test "$exit_status" = 2
    check "the session says xrandr did not answer" \
        grep -q '^bigletters-session: xrandr ni odgovoril' "$work/stderr"
    check "so does the launcher it went on to" grep -q '^bigletters-launch: .*xrandr ni odgovoril' "$work/stderr"
    check "the screen is unchanged" screen_is 1600x1200
    ;;
*)
    echo "usage: $0 CASE (see the top of this file)" >&2
    exit 2
    ;;
esac
finish
