# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the end-to-end tests: a private X server, the real program, keys, clicks, pixels.
# Every process started here is stopped by its own process id when the test ends.
set -euo pipefail

program=${BIGLETTERS:?set BIGLETTERS to the program under test}
work=$(mktemp -d)
pids=()
failures=0

cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
    if [ -s "$work/stderr" ]; then
        echo "  the program's standard error ends:" >&2
        tail -n 40 "$work/stderr" | sed 's/^/  | /' >&2
    fi
    if [ -n "${DISPLAY:-}" ]; then
        import -window root "$work/failure-$failures.png" 2>/dev/null &&
            cp "$work/failure-$failures.png" "${E2E_SHOTS:-/tmp}/$(basename "$0" .sh)-failure-$failures.png" 2>/dev/null || true
    fi
}
pass() { echo "ok: $*"; }

# finish: prints the closing line and sets the exit status
finish() {
    echo "$(basename "$0"): $((checks - failures)) passed, $failures failed"
    [ "$failures" -eq 0 ]
}
checks=0
check() { # check DESCRIPTION COMMAND...
    local what=$1
    shift
    checks=$((checks + 1))
    if "$@" >/dev/null; then pass "$what"; else fail "$what"; fi
}

# start_x WIDTHxHEIGHT: a private Xvfb on a free display number
start_x() {
    local fifo
    fifo=$(mktemp -u "$work/displayfd.XXXX")
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${1}x24" -noreset -nolisten tcp 3>"$fifo" 2>"$work/xvfb.log" &
    pids+=($!)
    local number
    read -r -t 10 number <"$fifo" || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 2; }
    export DISPLAY=":$number"
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
}

# start_wm: icewm with its task bar along the bottom of the screen
start_wm() {
    icewm >"$work/icewm.log" 2>&1 &
    pids+=($!)
    wait_until "the window manager's task bar" xdotool search --onlyvisible --name '^TaskBar$'
}

# wait_until DESCRIPTION COMMAND...: polls briefly, up to five seconds
wait_until() {
    local what=$1
    shift
    local tries
    for tries in $(seq 100); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.05
    done
    echo "gave up waiting for $what" >&2
    return 1
}

# start_program FOLDER [nowait]: the program with FOLDER as its current directory; waits for its
# window unless told not to
start_program() {
    (cd "$1" && exec "$program") >"$work/stdout" 2>"$work/stderr" &
    app=$!
    pids+=("$app")
    [ "${2:-}" = nowait ] && return
    wait_until "the window Form1" xdotool search --onlyvisible --name '^Form1$'
    window=$(xdotool search --onlyvisible --name '^Form1$' | head -n 1)
    # let it reach its full-screen size and draw
    sleep 0.3
}

# program_alive: whether the program is still running
program_alive() { kill -0 "$app" 2>/dev/null; }

# wait_for_exit: waits up to ten seconds for the program to end and sets exit_status to its status,
# or to "running"; it runs in this shell, as only the shell that started the program can reap it
wait_for_exit() {
    local tries
    for tries in $(seq 200); do
        program_alive || break
        sleep 0.05
    done
    exit_status=running
    program_alive && return
    exit_status=0
    wait "$app" || exit_status=$?
}

# key NAME...: presses keys (xdotool names) on the program, then lets it draw
key() {
    xdotool key --delay 30 "$@"
    sleep 0.25
}

# click X Y [COUNT]
click() {
    xdotool mousemove "$1" "$2" click --repeat "${3:-1}" --delay 80 1
    sleep 0.25
}

shoot() { import -window root "$work/shot.png"; }

# pixel X Y: "r g b" of the last screenshot
pixel() {
    convert "$work/shot.png" -format '%[fx:int(255*p{'"$1,$2"'}.r)] %[fx:int(255*p{'"$1,$2"'}.g)] %[fx:int(255*p{'"$1,$2"'}.b)]' info:
}

# near X Y R G B: the pixel is within JPEG's error of the colour
near() {
    local r g b
    read -r r g b <<<"$(pixel "$1" "$2")"
    local dr=$((r - $3)) dg=$((g - $4)) db=$((b - $5))
    if [ $((dr * dr + dg * dg + db * db)) -le $((3 * 24 * 24)) ]; then return 0; fi
    echo "  pixel $1,$2 is $r $g $b, not near $3 $4 $5" >&2
    return 1
}

background() { near "$1" "$2" 128 128 255; }

# dark_pixels X Y W H: how many pixels of the region are far darker than the background
dark_pixels() {
    convert "$work/shot.png" -crop "${3}x${4}+${1}+${2}" +repage -colorspace gray \
        -threshold 30% -negate -format '%[fx:int(mean*w*h+0.5)]' info:
}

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
    local fifo number
    fifo=$(mktemp -u "$work/displayfd.XXXX")
    mkfifo "$fifo"
    Xephyr -displayfd 3 -screen "$1" -resizeable -noreset -nolisten tcp 3>"$fifo" 2>"$work/xephyr.log" &
    xephyr=$!
    pids+=("$xephyr")
    read -r -t 10 number <"$fifo" || { echo "Xephyr did not start" >&2; cat "$work/xephyr.log" >&2; exit 2; }
    export DISPLAY=":$number"
}

# screen_size: the X screen's current size, as RandR reports it: WIDTHxHEIGHT
screen_size() {
    xrandr --query 2>/dev/null | sed -n 's/^Screen 0:.* current \([0-9]*\) x \([0-9]*\),.*/\1x\2/p'
}
