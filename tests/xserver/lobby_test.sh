#!/usr/bin/env bash
# lobby_test.sh BIN_DIR DEMO_DIR: the lobby client in a real X server against
# a lobby server of its own: a name typed into the login dialog, a chat line
# typed into the skinned window, which a command-line client in the same
# channel must receive. A screenshot must show the skin, with the corners
# its region leaves out not drawn (the white root window shows there).
# Last, under a window manager, the window must not be maximisable.
source "$(dirname "$0")/xsession.sh"
begin_test "$1" "$2" lobby
skin=$data/skins/morvex

"$bin/morvex-server" --listen 127.0.0.1:0 --port-file "$work/port" 2>"$work/server.log" &
server=$!
started+=("$server")
wait_until "the lobby server's port" test -s "$work/port"
address=127.0.0.1:$(cat "$work/port")

# The witness: a command-line client whose commands come through a FIFO,
# so it stays in the channel until told to quit. The FIFO is opened for
# reading and writing here first, so neither end waits for the other.
mkfifo "$work/witness.in"
exec {witness}<>"$work/witness.in"
mkdir "$work/witness"
"$bin/morvex-cli" --server "$address" --name Witness --data "$work/witness" \
    <"$work/witness.in" >"$work/witness.out" 2>"$work/witness.err" &
started+=("$!")
has_line() { grep -q -E "$1" "$work/witness.out"; }
wait_until "the witness to log in" has_line '^JOIN [0-9]+ Witness$'

start_program morvex "$bin/morvex" --data "$data" --server "$address"
pid=$program_pid
login=$(new_window "$pid")
press "$login" ctrl+a
type_text "$login" Tester
press "$login" Return
wait_until "Tester to arrive at the server" has_line '^JOIN [0-9]+ Tester$'
tester=$(sed -n 's/^JOIN \([0-9]*\) Tester$/\1/p' "$work/witness.out")
wait_closed "$login"

main=$(new_window "$pid" "$login")
line="Hello from a real X server"
type_text "$main" "$line"
press "$main" Return
wait_until "the chat line at the witness" has_line "^CHAT $tester $line\$"
echo quit >&"$witness"

# What the skin draws (the region's pixels) and where its region is: the
# clip picture's transparent pixels lie outside.
clip=$(sed -n 's/^ *clipimage *= *"\(.*\)".*/\1/p;T;q' "$skin/morvex.skn")
[ -n "$clip" ] || fail "the demo skin names no clip picture"
"$bin/morvex-skin" --data "$work" picture "$skin/$clip" "$work/region.png"
"$bin/morvex-skin" --data "$work" render "$skin/morvex.skn" "$work/skin.png"
convert "$work/skin.png" "$work/skin.ppm"

# check_corner SCREEN X Y W H: in the corner area at X,Y of the window, the
# pixels outside the region show the root window, the others the skin.
check_corner() {
    local shot=$1 x=$2 y=$3 w=$4 h=$5
    paste -d ' ' <(pixels "$work/region.png" "$w" "$h" "$x" "$y") \
        <(pixels "$shot" "$w" "$h" $((left + x)) $((top + y))) \
        <(pixels "$work/skin.ppm" "$w" "$h" "$x" "$y") |
        awk -v root="$root" -v where="$x,$y" '
            function d(a, b) { return a > b ? a - b : b - a }
            NF != 12 { print "no pixels at " where; exit }
            $4 == 0 {
                out++
                if ($5 " " $6 " " $7 != root) drawn++
                next
            }
            {
                inside++
                if (d($5, $9) > 24 || d($6, $10) > 24 || d($7, $11) > 24) wrong++
            }
            END {
                if (out < 3) print "the region leaves out no corner at " where
                else if (drawn > 0) print drawn " pixels outside the region drawn at " where
                else if (wrong * 10 > inside) print wrong " of " inside " skin pixels wrong at " where
            }'
}

check_screen() {
    local shot=$1 corner problem
    read -r left top width height < <(window_geometry "$main")
    if [ "$width" -lt 64 ] || [ "$height" -lt 64 ]; then
        echo "window of ${width}x$height"
        return
    fi
    for corner in "0 0" "$((width - 16)) 0" "0 $((height - 16))" \
        "$((width - 16)) $((height - 16))"; do
        # shellcheck disable=SC2086 # the corner is two numbers
        problem=$(check_corner "$shot" $corner 16 16)
        if [ -n "$problem" ]; then
            echo "$problem"
            return
        fi
    done
    # The title bar as the skin draws it.
    if [ "$(differing "$shot" $((left + 8)) $((top + 4)) "$work/skin.ppm" 8 4 120 24)" -gt 300 ]; then
        echo "the title bar is not the skin's"
    fi
}

# The root window is white (see start_xserver); what is drawn on the screen
# is read from one screenshot of it all.
root="255 255 255"
settled_screenshot root "$work/screen.ppm" check_screen
alive "$pid" || fail "morvex ended: $(cat "$work/morvex.log")"

# Under a window manager the fixed-size window offers no maximise, and
# asking for it anyway (as a pager or a double click on the title would)
# leaves its size. Openbox still lays out a maximise button, disabled,
# beside minimise; no hint removes it (see LobbyMainWindow).
for tool in openbox wmctrl; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps installs it)"
done
read -r _ _ width height < <(window_geometry "$main")
start_program openbox openbox
managed() { [[ "$(xprop -id "$main" _NET_WM_ALLOWED_ACTIONS)" == *_NET_WM_ACTION_MOVE* ]]; }
wait_until "openbox to manage the window" managed
actions=$(xprop -id "$main" _NET_WM_ALLOWED_ACTIONS)
[[ "$actions" != *MAXIMIZE* ]] || fail "the window offers maximising: $actions"
wmctrl -i -r "$main" -b add,maximized_vert,maximized_horz
# Requests are handled in order: once the next one shows, so would have this.
wmctrl -i -r "$main" -b add,above
above() { [[ "$(xprop -id "$main" _NET_WM_STATE)" == *_NET_WM_STATE_ABOVE* ]]; }
wait_until "openbox to handle the requests" above
state=$(xprop -id "$main" _NET_WM_STATE)
[[ "$state" != *MAXIMIZED* ]] || fail "the window was maximised: $state"
read -r _ _ w h < <(window_geometry "$main")
[ "$w $h" = "$width $height" ] || fail "maximising made the window ${w}x$h, not ${width}x$height"
echo "morvex: logged in, chatted, the witness read the line; the window is skinned and shaped" \
    "and cannot be maximised"
