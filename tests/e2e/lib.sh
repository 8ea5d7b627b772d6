# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# shellcheck disable=SC2034 # exit_status and host_display are read by the tests
# Shared by the end-to-end tests: a private X server, the real program, keys, clicks, and what the
# screen must show. Keys and clicks return at once; a check that waits for the screen to change
# polls it until it shows what is expected or a deadline passes (check_eventually). Places on the
# screen are named after the program's own layout table (LAYOUT_QUERY). Every process started here
# is stopped by its own process id when the test ends.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../script/lib/x_server.sh"

program=${BIGLETTERS:?set BIGLETTERS to the program under test}
work=$(mktemp -d)
# every process the test starts carries this mark, and only a process that still carries it is
# signalled at the end: one that ended leaves its id free, and on a busy machine ids wrap (at
# 32768 here) within minutes, so that the id may be another test's program by then
export BIGLETTERS_TEST_MARK="$work"
# the test's name for its failure screenshots: the script's, with its arguments, as tests that
# share a script run side by side
test_name=$(basename "$0" .sh)$(IFS=_ && echo "${*:+_$*}")
pids=()
failures=0
# how long a check waits for the screen to show what it expects on an idle machine, in seconds
eventually_seconds=5
cores=$(nproc)
# load_scaled SECONDS: SECONDS, times the processes waiting for a core per core where there are
# more of them than cores, four times at most: on a busy machine all the work a wait waits for
# takes as many times longer. Only a failure waits longer, and still ends within ctest's limit
# with what it saw.
load_scaled() {
    awk -v seconds="$1" -v cores="$cores" '{ factor = $1 / cores
        if (factor < 1) factor = 1; if (factor > 4) factor = 4
        printf "%.1f\n", seconds * factor }' /proc/loadavg
}

# running PID: PID has not ended (a child that ended and is not yet waited for is a zombie)
running() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) && [[ $state != Z* ]]
}
# ours PID: the process is one this test started, and still runs
ours() { tr '\0' '\n' 2>/dev/null <"/proc/$1/environ" | grep -qxF "BIGLETTERS_TEST_MARK=$work"; }
cleanup() {
    local pid deadline=$((SECONDS + 10)) live=()
    for pid in "${pids[@]}"; do ours "$pid" && live+=("$pid"); done
    for pid in "${live[@]}"; do kill "$pid" 2>/dev/null || true; done
    # one that does not end on SIGTERM (a GNOME Shell stuck in its start, under load) is killed
    # after ten seconds, so that a test bed that failed ends rather than hang to ctest's limit
    for pid in "${live[@]}"; do
        while ours "$pid" && running "$pid" && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
        ! ours "$pid" || kill -KILL "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# --- the layout, read from the program's table ---------------------------------------------------

# regions[NAME]="LEFT TOP WIDTH HEIGHT" in pixels at 96 dpi: Form1, Crka, Picture1, Izhod
declare -A regions=()
while read -r name left top width height; do
    regions[$name]="$left $top $width $height"
done < <("${LAYOUT_QUERY:?set LAYOUT_QUERY to the tool that prints the layout table}")
for name in Form1 Crka Picture1 Izhod; do
    [ -n "${regions[$name]:-}" ] || { echo "the layout has no element $name" >&2; exit 2; }
done
# points that many checks look at
declare -A named_points=(
    [picture_corner]=Picture1+1+1 # just inside the picture area's top left corner
    [hot_spot]=Izhod.centre
)
# the logical resolution of the screen: the layout scales with it, as twips do
layout_dpi=96

# colours[NAME]="R G B"; a script may add colours of its own fixtures
declare -A colours=(
    [background]="128 128 255" # the window's colour
    [red]="255 0 0" [lime]="0 255 0" [blue]="0 0 255"
    [yellow]="255 255 0" [magenta]="255 0 255" [cyan]="0 255 255" [white]="255 255 255"
)
colour_of() { # colour_of NAME: "R G B"
    [ -n "${colours[$1]:-}" ] || { echo "no colour named $1" >&2; return 2; }
    echo "${colours[$1]}"
}

scaled() { echo $(($1 * layout_dpi / 96)); }

# point PLACE: sets point_x and point_y. PLACE is "X,Y" in the layout's pixels, or a point of it:
# an element's corner or centre, "Picture1.top_left" (the default), top_right, bottom_left,
# bottom_right (the last pixels inside), centre, or the middle of an edge, left, right, top,
# bottom; or a named point; either followed by an offset "+DX+DY" ("Izhod.centre-3+0")
point() {
    local place=$1
    if [[ $place =~ ^([0-9]+),([0-9]+)$ ]]; then
        point_x=$(scaled "${BASH_REMATCH[1]}") point_y=$(scaled "${BASH_REMATCH[2]}")
        return
    fi
    [[ $place =~ ^([A-Za-z0-9_]+)(\.([a-z_]+))?(([+-][0-9]+)([+-][0-9]+))?$ ]] ||
        { echo "not a point: $place" >&2; return 2; }
    local name=${BASH_REMATCH[1]} anchor=${BASH_REMATCH[3]:-top_left}
    local dx=${BASH_REMATCH[5]:-0} dy=${BASH_REMATCH[6]:-0} x y
    if [ -n "${named_points[$name]:-}" ]; then
        point "${named_points[$name]}"
        point_x=$((point_x + $(scaled $((dx)))))
        point_y=$((point_y + $(scaled $((dy)))))
        return
    fi
    [ -n "${regions[$name]:-}" ] || { echo "no element or point named $name" >&2; return 2; }
    local left top width height
    read -r left top width height <<<"${regions[$name]}"
    local right=$((left + width - 1)) bottom=$((top + height - 1))
    local middle_x=$((left + width / 2)) middle_y=$((top + height / 2))
    case $anchor in
    top_left) x=$left y=$top ;; top_right) x=$right y=$top ;;
    bottom_left) x=$left y=$bottom ;; bottom_right) x=$right y=$bottom ;;
    centre) x=$middle_x y=$middle_y ;;
    left) x=$left y=$middle_y ;; right) x=$right y=$middle_y ;;
    top) x=$middle_x y=$top ;; bottom) x=$middle_x y=$bottom ;;
    *) echo "no point $anchor of an element" >&2; return 2 ;;
    esac
    point_x=$(scaled $((x + dx))) point_y=$(scaled $((y + dy)))
}

# rectangle PLACE: sets rect ("WxH+X+Y" for ImageMagick) for an element, "Crka", or the strip of
# the screen beside one, "Crka.left_of", right_of, above, below
rectangle() {
    local name=${1%%.*} side=
    [[ $1 == *.* ]] && side=${1#*.}
    [ -n "${regions[$name]:-}" ] || { echo "no element named $name" >&2; return 2; }
    local left top width height screen_width screen_height
    read -r left top width height <<<"${regions[$name]}"
    read -r _ _ screen_width screen_height <<<"${regions[Form1]}"
    case $side in
    "") ;;
    left_of) width=$left left=0 top=0 height=$screen_height ;;
    right_of) left=$((left + width)) width=$((screen_width - left)) top=0 height=$screen_height ;;
    above) height=$top top=0 left=0 width=$screen_width ;;
    below) top=$((top + height)) height=$((screen_height - top)) left=0 width=$screen_width ;;
    *) echo "no strip $side of an element" >&2; return 2 ;;
    esac
    rect="$(scaled "$width")x$(scaled "$height")+$(scaled "$left")+$(scaled "$top")"
}

# --- checks ----------------------------------------------------------------------------------------

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
    if [ -s "$work/stderr" ]; then
        echo "  the program's standard error ends:" >&2
        tail -n 40 "$work/stderr" | sed 's/^/  | /' >&2
    fi
    keep_failure_shot
}
pass() { echo "ok: $*"; }

# keep_failure_shot: saves the screen as it is for the failure just counted
keep_failure_shot() {
    # before the X server starts there is no screen, and the test goes on to its next check
    if [ -n "${DISPLAY:-}" ] && import -window root "$work/shot.png" 2>/dev/null; then
        keep_last_shot
    fi
}
# keep_last_shot: saves the last screenshot for the failure just counted, beside the test's log
keep_last_shot() {
    cp "$work/shot.png" "${E2E_SHOTS:-/tmp}/$test_name-failure-$failures.png" 2>/dev/null || true
}

# finish: prints the closing line and sets the exit status
finish() {
    echo "$(basename "$0"): $((checks - failures)) passed, $failures failed"
    # what the program said is the first thing to read about a failure seen only elsewhere
    if [ "$failures" -gt 0 ] && [ -s "$work/stderr" ]; then
        echo "the program's standard error:"
        sed 's/^/| /' "$work/stderr"
    fi
    [ "$failures" -eq 0 ]
}
checks=0
check() { # check DESCRIPTION COMMAND...: COMMAND must succeed now
    local what=$1
    shift
    checks=$((checks + 1))
    if "$@" >/dev/null; then pass "$what"; else fail "$what"; fi
}

# not COMMAND...: succeeds when COMMAND fails, for check and check_eventually
not() {
    "$@" >/dev/null 2>&1 || return 0
    echo "$* holds" >&2
    return 1
}

# all_of EXPECTATION [-- EXPECTATION]...: each a command, run in order; all must succeed. Every
# one runs, so that a failure tells everything that was wrong.
all_of() {
    local expectation=() ok=0
    while [ $# -gt 0 ]; do
        expectation=()
        while [ $# -gt 0 ] && [ "$1" != -- ]; do expectation+=("$1") && shift; done
        [ $# -gt 0 ] && shift
        "${expectation[@]}" >/dev/null || ok=1
    done
    return $ok
}

# shows_now EXPECTATION...: one fresh screenshot, then the expectations on it
shows_now() {
    shoot
    all_of "$@" 2>"$work/reasons"
}

# check_eventually DESCRIPTION EXPECTATION [-- EXPECTATION]...: takes screenshots until all the
# expectations hold on one, or eventually_seconds pass; a failure tells what the last screenshot
# showed, and keeps it
check_eventually() { check_within "$(load_scaled "$eventually_seconds")" "$@"; }

# check_within SECONDS DESCRIPTION EXPECTATION [-- EXPECTATION]...: check_eventually with a
# deadline of its own, measured by the clock however long each screenshot takes; for a check
# whose deadline is what it tests
check_within() {
    local seconds=$1 what=$2
    shift 2
    checks=$((checks + 1))
    if poll_until "$seconds" shows_now "$@"; then
        pass "$what"
        return
    fi
    echo "FAIL: $what" >&2
    sed 's/^/  /' "$work/reasons" >&2
    failures=$((failures + 1))
    keep_last_shot
}

# screen_shows POINT=COLOUR...: on the last screenshot, each point is within JPEG's error of the
# named colour, or with "!COLOUR" far from it; one ImageMagick call reads every point
screen_shows() {
    local format="" points=() wanted=() place
    for place in "$@"; do
        point "${place%%=*}" || return 2
        points+=("${place%%=*}@$point_x,$point_y")
        wanted+=("${place#*=}")
        local at="$point_x,$point_y"
        format+="%[fx:int(255*p{$at}.r)] %[fx:int(255*p{$at}.g)] %[fx:int(255*p{$at}.b)]\n"
    done
    local seen=() line
    while read -r line; do seen+=("$line"); done < <(convert "$work/shot.png" -format "$format" info:)
    local i ok=0 r g b er eg eb colour negate expected
    for i in "${!points[@]}"; do
        colour=${wanted[i]} negate=
        [[ $colour == !* ]] && negate=1 colour=${colour#!}
        expected=$(colour_of "$colour") || return 2
        [ -n "${seen[i]:-}" ] || { echo "the screenshot could not be read" >&2; return 2; }
        read -r r g b <<<"${seen[i]}"
        read -r er eg eb <<<"$expected"
        local dr=$((r - er)) dg=$((g - eg)) db=$((b - eb)) near=1
        [ $((dr * dr + dg * dg + db * db)) -le $((3 * 24 * 24)) ] || near=0
        if [ -z "$negate" ] && [ $near -eq 0 ]; then
            echo "pixel ${points[i]} is $r $g $b, not $colour" >&2
            ok=1
        elif [ -n "$negate" ] && [ $near -eq 1 ]; then
            echo "pixel ${points[i]} is $r $g $b, which is $colour" >&2
            ok=1
        fi
    done
    return $ok
}

# region_dark REGION '>'|'<'|'=' COUNT: on the last screenshot, how many pixels of the region
# (see rectangle) are far darker than the background, against COUNT
region_dark() {
    rectangle "$1" || return 2
    local dark
    dark=$(convert "$work/shot.png" -crop "$rect" +repage -colorspace gray \
        -threshold 30% -negate -format '%[fx:int(mean*w*h+0.5)]' info:) || return 2
    local holds
    case $2 in
    '>') holds=$((dark > $3)) ;; '<') holds=$((dark < $3)) ;; '=') holds=$((dark == $3)) ;;
    *) echo "region_dark compares with >, < or =, not $2" >&2; return 2 ;;
    esac
    [ "$holds" -eq 1 ] && return 0
    echo "$1 has $dark dark pixels, not $2 $3" >&2
    return 1
}

# keep_shot NAME: keeps the last screenshot under NAME, for region_changed
keep_shot() { cp "$work/shot.png" "$work/kept-$1.png"; }

# region_changed REGION NAME: the region (see rectangle) of the last screenshot differs from the
# same region of the one kept under NAME; for a key whose result the checks alone cannot tell
# from the key before's
region_changed() {
    rectangle "$1" || return 2
    local status=0
    compare -metric AE -extract "$rect" "$work/kept-$2.png" "$work/shot.png" null: 2>/dev/null ||
        status=$?
    [ "$status" -eq 1 ] && return 0
    echo "$1 shows what it showed in the screenshot kept as $2" >&2
    return 1
}

# no_window NAME: no window titled NAME is mapped
no_window() {
    window_shown "$1" || return 0
    echo "a window titled $1 is shown" >&2
    return 1
}

# window_mapped NAME: a window titled NAME is mapped
window_mapped() {
    window_shown "$1" && return 0
    echo "no window titled $1 is shown" >&2
    return 1
}

# screen_is WIDTHxHEIGHT: the X screen's current size, as RandR reports it
screen_is() {
    local size
    size=$(screen_size)
    [ "$size" = "$1" ] && return 0
    echo "the screen is ${size:-of no size RandR reports}, not $1" >&2
    return 1
}

# --- the X server and the program ------------------------------------------------------------------

# start_x WIDTHxHEIGHT [OPTION...]: a private Xvfb on a free display number; OPTIONs go to Xvfb
start_x() {
    start_xvfb "${1}x24" "$work/xvfb.log" "${@:2}" || exit 2
    pids+=("$xvfb_pid")
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
}

# start_wm: icewm with its task bar along the bottom of the screen
start_wm() {
    icewm >"$work/icewm.log" 2>&1 &
    pids+=($!)
    wait_until "the window manager's task bar" xdotool search --onlyvisible --name '^TaskBar$'
}

# wait_until DESCRIPTION COMMAND...: polls until COMMAND succeeds, up to five seconds on an idle
# machine
wait_until() {
    local what=$1
    shift
    poll_until "$(load_scaled 5)" quietly "$@" && return 0
    echo "gave up waiting for $what" >&2
    return 1
}
quietly() { "$@" >/dev/null 2>&1; }

# start_program FOLDER [nowait]: the program with FOLDER as its current directory and the
# arguments in program_arguments; unless told not to, waits for its window to cover the screen
# and show its colour (sets window)
program_arguments=()
start_program() {
    (cd "$1" && exec "$program" "${program_arguments[@]}") >"$work/stdout" 2>"$work/stderr" &
    app=$!
    pids+=("$app")
    [ "${2:-}" = nowait ] && return
    window=$(wait_for_window Form1 "$(load_scaled 5)") || return 0
    wait_until "the window to cover the screen" covers_screen || true
}
covers_screen() {
    local screen
    screen=$(xdotool getdisplaygeometry)
    [ "$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')" = "${screen/ /x}" ] &&
        shows_now screen_shows Form1=background Form1.bottom_right=background
}

# program_alive: whether the program is still running
program_alive() { kill -0 "$app" 2>/dev/null && return 0; echo "the program has ended" >&2; return 1; }

# wait_for_exit: waits up to ten seconds (on an idle machine) for the program to end and sets
# exit_status to its status, or to "running"; it runs in this shell, as only the shell that
# started the program can reap it
wait_for_exit() {
    exit_status=running
    local seconds
    seconds=$(load_scaled 10)
    if ! wait_for_process "$app" "$seconds"; then
        echo "the program still runs $seconds s on" >&2
        return 0
    fi
    exit_status=0
    wait "$app" || exit_status=$?
}

# key NAME...: presses keys (xdotool names) on the program; what they show is for a check to
# wait for
key() { xdotool key --delay 30 "$@"; }

# click X Y [COUNT] or click POINT [COUNT] (see point)
click() {
    if [[ $1 =~ ^[0-9]+$ ]]; then
        xdotool mousemove "$1" "$2" click --repeat "${3:-1}" --delay 80 1
    else
        point "$1"
        xdotool mousemove "$point_x" "$point_y" click --repeat "${2:-1}" --delay 80 1
    fi
}

shoot() { import -window root "$work/shot.png"; }

# --- the files the program reads -------------------------------------------------------------------
# A key that must do nothing shows nothing new, which a screenshot cannot tell from a key not yet
# handled. The program reads a picture for every key it shows, and handles keys in the order the
# X server sends them: so once a later key's picture has been read, the earlier key has been
# handled, and it did nothing if it read nothing.

# watch_reads FOLDER: from now on, logs the name of every file opened in FOLDER
watch_reads() {
    inotifywait -m -e open --format %f "$1" >"$work/reads" 2>"$work/inotify.log" &
    pids+=($!)
    wait_until "the watch on $1" grep -q 'Watches established' "$work/inotify.log"
    mark_reads
}
# mark_reads: later reads_since_mark calls look at what is read after this
mark_reads() { reads_mark=$(wc -l <"$work/reads"); }
# reads_since_mark: the names of the files read since the mark, in order. The folder's own opens,
# its listings, which the program makes whenever it needs one, come as empty lines: passed over.
reads_since_mark() { tail -n +$((reads_mark + 1)) "$work/reads" | grep -v '^$' || true; }
# read_since_mark: some file has been read since the mark
read_since_mark() {
    [ -n "$(reads_since_mark)" ] && return 0
    echo "no file read since the mark" >&2
    return 1
}
# reads_since_mark_at_least COUNT
reads_since_mark_at_least() { [ "$(reads_since_mark | wc -l)" -ge "$1" ]; }
# reads_settled: nothing has been read for a second, as once the program has decoded ahead what
# it had to; for wait_until, before a mark whose first read a check names
reads_settled() {
    local count now
    count=$(wc -l <"$work/reads")
    now=$(date +%s%N)
    if [ "$count" != "${settled_count:-}" ]; then
        settled_count=$count settled_since=$now
        return 1
    fi
    [ $((now - settled_since)) -ge 1000000000 ]
}
# first_read_since_mark NAME: the first file read since the mark is NAME
first_read_since_mark() {
    local first
    first=$(reads_since_mark | head -n 1)
    [ "$first" = "$1" ] && return 0
    echo "the first file read since the mark is ${first:-none yet}, not $1" >&2
    return 1
}

# --- the keys the program handled ------------------------------------------------------------------
# A key whose picture is kept, in a folder the program watches, reads no file at all, so the files
# read cannot tell that such a key was handled. The program's own log of each key's way to its
# picture (BIGLETTERS_KEY_LOG), written 50 ms after each picture shows, can: the keys are handled
# in the order the X server sends them, so once a later key is in the log, the earlier one has
# been handled, and it did nothing if it is not there.

# log_keys: the program started next notes its keys in $work/keys.log
log_keys() {
    export BIGLETTERS_KEY_LOG="$work/keys.log"
    : >"$BIGLETTERS_KEY_LOG"
    mark_keys
}
# mark_keys: later keys_since_mark calls look at what is logged after this
mark_keys() { keys_mark=$(wc -l <"$work/keys.log"); }
# keys_since_mark: the characters of the keys handled since the mark, in order
keys_since_mark() { tail -n +$((keys_mark + 1)) "$work/keys.log" | awk '$3 == "key" { print $4 }'; }
# key_since_mark: some key has been handled since the mark
key_since_mark() {
    [ -n "$(keys_since_mark)" ] && return 0
    echo "no key handled since the mark" >&2
    return 1
}
# keys_since_mark_at_least COUNT
keys_since_mark_at_least() { [ "$(keys_since_mark | wc -l)" -ge "$1" ]; }
# first_key_since_mark CHARACTER: the first key handled since the mark typed CHARACTER
first_key_since_mark() {
    local first
    first=$(keys_since_mark | head -n 1)
    [ "$first" = "$1" ] && return 0
    echo "the first key handled since the mark is ${first:-none yet}, not $1" >&2
    return 1
}
# shown_since_mark: a key's picture, or the empty area of a missing placeholder, was handed to
# the window since the mark
shown_since_mark() {
    tail -n +$((keys_mark + 1)) "$work/keys.log" | awk '$3 == "shown" { found = 1 } END { exit !found }' &&
        return 0
    echo "no picture shown since the mark" >&2
    return 1
}

# --- fixtures and other servers ---------------------------------------------------------------------

# picture NAME SIZE COLOUR [EXTRA...]: a JPEG for the fixture folder
picture() {
    local name=$1 size=$2 colour=$3
    shift 3
    convert -size "$size" "xc:$colour" "$@" -quality 95 "$name"
}

# start_xephyr WIDTHxHEIGHT: a private Xephyr -resizeable inside a private Xvfb of the same size;
# unlike Xvfb it offers RandR modes (1024 x 768 among them) that xrandr can switch to. DISPLAY is
# the Xephyr, host_display the Xvfb around it, xephyr its process id
start_xephyr() {
    start_x "$1"
    host_display=$DISPLAY
    start_x_server "$work/xephyr.log" Xephyr -screen "$1" -resizeable || exit 2
    xephyr=$x_server_pid
    pids+=("$xephyr")
    export DISPLAY=$x_server_display
}

# screen_size: the X screen's current size, as RandR reports it: WIDTHxHEIGHT
screen_size() {
    xrandr --query 2>/dev/null | sed -n 's/^Screen 0:.* current \([0-9]*\) x \([0-9]*\),.*/\1x\2/p'
}
