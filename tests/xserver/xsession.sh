# shellcheck shell=bash
# Shared by the tests that drive the programs in a private X server, as a
# user would: sourced, never run. Gives a work folder, a display of our own,
# programs started with a clean environment, window look-ups that poll with
# generous deadlines, key presses after an explicit focus (there is no window
# manager to give it), and pixel reads through ImageMagick.
#
# Everything started through this file is stopped when the test ends, also
# on failure; on failure the work folder (screenshots, logs) is kept.

set -euo pipefail
export LC_ALL=C

readonly XS_SKIP=77
# Deadline in seconds for each thing waited for (the machine may be loaded);
# XS_WAIT in the environment overrides it.
readonly XS_WAIT=${XS_WAIT:-90}

work=$(mktemp -d)
started=()

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Stops one started process: TERM, then KILL when it does not end in time.
stop_process() {
    local pid=$1
    kill -TERM "$pid" 2>/dev/null || return 0
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

xs_exit() {
    local status=$?
    local i
    # The X server was started first, so it goes last.
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        stop_process "${started[i]}"
    done
    if [ "$status" -eq 0 ] || [ "$status" -eq "$XS_SKIP" ]; then
        rm -rf "$work"
    else
        echo "Screenshots and logs are kept in $work" >&2
    fi
    exit "$status"
}
trap xs_exit EXIT
trap 'exit 1' INT TERM HUP

# wait_until WHAT COMMAND...: polls COMMAND until it succeeds; fails naming
# WHAT after the deadline.
wait_until() {
    local what=$1
    shift
    local end=$((SECONDS + XS_WAIT))
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || fail "waited ${XS_WAIT}s for $what"
        sleep 0.1
    done
}

# Starts Xvfb on a display it picks itself (so parallel tests never meet)
# and exports DISPLAY. The root window is white, so what a shaped window
# leaves out is told apart from the dark skin. Exits with XS_SKIP when no X
# server can be started at all.
start_xserver() {
    if ! command -v Xvfb >/dev/null; then
        echo "SKIP: Xvfb is not installed, no X server can be started (scripts/deps installs it)" >&2
        exit "$XS_SKIP"
    fi
    local number=$work/display fd
    : >"$number"
    exec {fd}>"$number"
    Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -noreset -wr \
        >"$work/xvfb.log" 2>&1 &
    local pid=$!
    started+=("$pid")
    exec {fd}>&-
    local end=$((SECONDS + XS_WAIT))
    # The number is written with its newline once the server takes clients.
    until [ "$(wc -l <"$number")" -ge 1 ]; do
        if ! kill -0 "$pid" 2>/dev/null || [ "$SECONDS" -ge "$end" ]; then
            echo "SKIP: no X server could be started: $(tr '\n' ' ' <"$work/xvfb.log")" >&2
            exit "$XS_SKIP"
        fi
        sleep 0.1
    done
    DISPLAY=:$(head -n 1 "$number")
    export DISPLAY
    for tool in xdotool xwininfo import convert; do
        command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps installs it)"
    done
    # The pointer stays off the windows, so nothing is drawn as hovered.
    xdotool mousemove 1279 1023
}

# start_program NAME COMMAND...: starts a program on our display with a
# clean environment (no desktop session, no platform theme, settings in a
# home of its own); its output goes to NAME.log. The process id is left in
# `program_pid`.
start_program() {
    local name=$1
    shift
    mkdir -p "$work/home" "$work/runtime"
    chmod 700 "$work/runtime"
    local keep=() variable
    # A sanitizer build keeps its settings (suppressions).
    for variable in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
        [ -z "${!variable:-}" ] || keep+=("$variable=${!variable}")
    done
    env -i PATH="$PATH" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" DISPLAY="$DISPLAY" \
        LANG=C.UTF-8 "${keep[@]}" "$@" >"$work/$name.log" 2>&1 &
    program_pid=$!
    started+=("$program_pid")
}

alive() {
    kill -0 "$1" 2>/dev/null
}

# The visible top-level windows of process PID, one id a line.
visible_windows() {
    xdotool search --onlyvisible --pid "$1" 2>/dev/null || true
}

# new_window PID KNOWN...: waits for a visible window of PID that is none of
# KNOWN and prints its id. Fails when the process ends first.
new_window() {
    local pid=$1
    shift
    local end=$((SECONDS + XS_WAIT)) id known
    while true; do
        alive "$pid" || fail "process $pid ended while a window was awaited"
        for id in $(visible_windows "$pid"); do
            known=0
            for other in "$@"; do [ "$id" = "$other" ] && known=1; done
            if [ "$known" -eq 0 ]; then
                echo "$id"
                return 0
            fi
        done
        [ "$SECONDS" -lt "$end" ] || fail "waited ${XS_WAIT}s for a new window of process $pid"
        sleep 0.1
    done
}

is_viewable() {
    grep -q 'Map State: IsViewable' <<<"$(xwininfo -id "$1" 2>/dev/null)"
}

not_viewable() {
    ! is_viewable "$1"
}

# wait_closed WINDOW: waits until WINDOW is no longer shown.
wait_closed() {
    wait_until "window $1 to close" not_viewable "$1"
}

# press WINDOW KEY...: gives WINDOW the focus, then sends the keys.
press() {
    local window=$1
    shift
    timeout "$XS_WAIT" xdotool windowfocus --sync "$window" || fail "cannot focus window $window"
    xdotool key --delay 40 "$@"
}

# type_text WINDOW TEXT: gives WINDOW the focus, then types TEXT.
type_text() {
    timeout "$XS_WAIT" xdotool windowfocus --sync "$1" || fail "cannot focus window $1"
    xdotool type --delay 40 "$2"
}

# window_geometry WINDOW: prints "x y width height" of WINDOW on the screen.
window_geometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ { x = $4 }
        /Absolute upper-left Y:/ { y = $4 }
        /^ *Width:/ { w = $2 }
        /^ *Height:/ { h = $2 }
        END { print x, y, w, h }'
}

# pixels IMAGE W H X Y: the area's pixels, "r g b a" a line, row by row
# (alpha 255 where the picture has none).
pixels() {
    convert "$1" -crop "${2}x${3}+${4}+${5}" +repage -depth 8 -type TrueColorAlpha txt:- |
        sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3 \4/p'
}

# differing A AX AY B BX BY W H: how many pixels of the W × H area at AX,AY
# of picture A differ from the one at BX,BY of picture B by more than a
# small tolerance in some colour channel.
differing() {
    paste -d ' ' <(pixels "$1" "$7" "$8" "$2" "$3") <(pixels "$4" "$7" "$8" "$5" "$6") |
        awk 'function d(a, b) { return a > b ? a - b : b - a }
             NF != 8 { bad++; next }
             d($1, $5) > 24 || d($2, $6) > 24 || d($3, $7) > 24 { bad++ }
             END { print bad + 0 }'
}

# coloured IMAGE X Y W H R G B: how many pixels of the area are close to the
# colour R,G,B.
coloured() {
    pixels "$1" "$4" "$5" "$2" "$3" |
        awk -v r="$6" -v g="$7" -v b="$8" \
            'function d(a, b) { return a > b ? a - b : b - a }
             d($1, r) <= 40 && d($2, g) <= 40 && d($3, b) <= 40 { n++ }
             END { print n + 0 }'
}

# screenshot WINDOW FILE: the window's pixels as the X server shows them,
# stored as PPM, which later reads take quickly.
screenshot() {
    import -window "$1" "$2.png" || fail "no screenshot of window $1"
    convert "$2.png" "$2"
}

# settled_screenshot WINDOW FILE CHECK: a program draws in its own time (a
# closed dialog's area, a new window), so screenshots of WINDOW (an id or
# "root") are taken as FILE until `CHECK FILE` prints no problem; fails with
# the last problem after the deadline.
settled_screenshot() {
    local window=$1 file=$2 check=$3 problem
    local end=$((SECONDS + XS_WAIT))
    while true; do
        screenshot "$window" "$file"
        problem=$("$check" "$file")
        [ -n "$problem" ] || return 0
        [ "$SECONDS" -lt "$end" ] || fail "screenshot $file.png: $problem"
        sleep 0.5
    done
}

# begin_test BIN_DIR DEMO_DIR PART: the display, and a copy of the demo
# data's PART folder (the programs write into their data folder) as `data`;
# `bin` is the programs' folder.
begin_test() {
    # shellcheck disable=SC2034 # read by the test scripts
    bin=$(cd "$1" && pwd)
    start_xserver
    data=$work/data
    cp -r "$2/$3" "$data"
}
