#!/usr/bin/env bash
# editor_test.sh BIN_DIR DEMO_DIR: the map editor in a real X server, driven
# by keyboard as a user would: a new map of 40 towns (Ctrl+N), towns and
# productions distributed at random (Ctrl+Z, Ctrl+B), saved through the
# file dialog (Ctrl+S, a typed name). The window's screenshot must show the
# map, and the symbols and names of the saved map's towns where the town
# table puts them; the saved map must keep every rule.
source "$(dirname "$0")/xsession.sh"
begin_test "$1" "$2" editor
cli() { "$bin/tessaro-cli" --data "$data" "$@"; }

start_program tessaro "$bin/tessaro" --data "$data"
pid=$program_pid
main=$(new_window "$pid")

# answer_dialog KEYS...: the dialog the last command opened gets KEYS.
answer_dialog() {
    local dialog
    dialog=$(new_window "$pid" "$main")
    press "$dialog" "$@"
    wait_closed "$dialog"
}

# The new map dialog starts at 20 towns with the focus on OK; three steps
# on, "+" raises the count to its maximum, so every slot in view gets a
# town; one more step is OK again.
raise=()
for _ in $(seq 20); do raise+=(space); done
press "$main" ctrl+n
answer_dialog Tab Tab Tab "${raise[@]}" Tab Return
press "$main" ctrl+z
answer_dialog Return
press "$main" ctrl+b
answer_dialog Return

press "$main" ctrl+s
dialog=$(new_window "$pid" "$main")
# The name field holds the selected suggestion; the typed name replaces it.
# No entry of the data folder begins with "x", so no completion pops up.
type_text "$dialog" xserver-map
press "$dialog" Return
saved=$data/xserver-map.tsd
wait_until "the saved map $saved" test -s "$saved"
wait_closed "$dialog"

# The saved map: complete and keeping every rule.
problems=$(cli validate "$saved") || fail "validate: $problems"
[ -z "$problems" ] || fail "the saved map is incomplete: $problems"
cli info "$saved" >"$work/info.json"
grep -q '"townCount": 40,' "$work/info.json" || fail "the new map dialog did not reach 40 towns"

# The frames the view must show (scroll 0,0): the saved map, and for
# contrast the same sea map with no town placed (an empty marker per slot).
read -r _ _ width height < <(window_geometry "$main")
cli render "$saved" "$work/expected.png" --size "${width}x${height}"
cli new --towns 40 "$work/empty.tsd"
cli render "$work/empty.tsd" "$work/empty.png" --size "${width}x${height}"
convert "$work/expected.png" "$work/expected.ppm"
convert "$work/empty.png" "$work/empty.ppm"

# Slot, symbol corner, name anchor and alignment from the town table.
awk -F= '/^\[Stadt[0-9]+\]/ { slot = substr($0, 7) + 0; seen[slot] = 1 }
         /^StadtSymbolXPos=/ { sx[slot] = $2 + 0 }
         /^StadtSymbolYPos=/ { sy[slot] = $2 + 0 }
         /^NamenXPos=/ { nx[slot] = $2 + 0 }
         /^NamenYPos=/ { ny[slot] = $2 + 0 }
         /^NameLinksOderRechtsBuendig=/ { al[slot] = substr($2, 1, 1) }
         END { for (s in seen) print s, sx[s], sy[s], nx[s], ny[s], al[s] }' \
    "$data/scripts/StadtDaten.ini" | sort -n >"$work/slots"
[ "$(wc -l <"$work/slots")" -eq 40 ] || fail "the town table has no 40 slots"
awk '/"slot":/ { gsub(/[^0-9]/, "", $2); slot = $2 }
     /"inSystem": true/ { print slot }' "$work/info.json" >"$work/in-system"
[ "$(wc -l <"$work/in-system")" -eq 40 ] || fail "not every slot holds a town"

# top: how far the view lies below the window's top (menu bar, tool bar):
# the offset at which columns of the window match the expected frame.
column() {
    convert "$1" -crop "1x${height}+$2+0" +repage -depth 8 txt:- | awk 'NR > 1 { print $3 }'
}
find_top() {
    local x
    for x in 40 400 800; do
        paste -d ' ' <(column "$1" "$x") <(column "$work/expected.ppm" "$x")
    done | awk -v h="$height" '
        { shot[NR] = $1; want[NR] = $2 }
        END {
            best = -1; most = 0
            for (top = 0; top <= 200; top++) {
                n = 0; all = 0
                for (c = 0; c < 3; c++)
                    for (y = 1; y <= 400; y++) {
                        all++
                        if (shot[c * h + y + top] == want[c * h + y]) n++
                    }
                if (n > most) { most = n; best = top }
            }
            if (most * 10 >= all * 9) print best
        }'
}

# check_screenshot FILE: prints what is wrong with the screenshot, if
# anything.
check_screenshot() {
    local shot=$1 top
    top=$(find_top "$shot")
    if [ -z "$top" ]; then
        echo "the map is not in the window where the view shows it"
        return
    fi
    # The status panel covers the view's right edge; only what lies well
    # left of it and inside the view is checked.
    local right=$((width - 260)) bottom=$((height - top)) checked=0
    local slot sx sy nx ny align
    while read -r slot sx sy nx ny align; do
        if [ $((sx + 26)) -gt "$right" ] || [ $((sy + 26)) -gt "$bottom" ]; then
            continue
        fi
        checked=$((checked + 1))
        # The symbol of the town's type, not the empty marker.
        if [ "$(differing "$shot" "$sx" $((sy + top)) "$work/expected.ppm" "$sx" "$sy" 26 26)" -gt 60 ]; then
            echo "slot $slot: the window does not show the town's symbol at $sx,$sy"
            return
        fi
        if [ "$(differing "$shot" "$sx" $((sy + top)) "$work/empty.ppm" "$sx" "$sy" 26 26)" -lt 100 ]; then
            echo "slot $slot: the window shows no town at $sx,$sy"
            return
        fi
        # The name, in the name colour, on the side its alignment gives.
        local x0=$nx
        case $align in
        r) x0=$((nx - 110)) ;;
        c) x0=$((nx - 55)) ;;
        esac
        [ "$x0" -ge 0 ] || x0=0
        [ $((x0 + 110)) -le "$right" ] || continue
        if [ "$(coloured "$shot" "$x0" $((ny - 4 + top)) 110 26 255 226 136)" -lt 15 ]; then
            echo "slot $slot: no name pixels beside $nx,$ny"
            return
        fi
        if [ "$(differing "$shot" "$x0" $((ny - 4 + top)) "$work/expected.ppm" "$x0" $((ny - 4)) 110 26)" -gt 280 ]; then
            echo "slot $slot: the name beside $nx,$ny is not the saved map's"
            return
        fi
    done < <(awk 'NR == FNR { placed[$1] = 1; next } $1 in placed' "$work/in-system" "$work/slots")
    [ "$checked" -ge 3 ] || echo "only $checked towns lie in view"
}

settled_screenshot "$main" "$work/window.ppm" check_screenshot
alive "$pid" || fail "tessaro ended: $(cat "$work/tessaro.log")"
echo "tessaro: new map, distributed, saved through the file dialog; the window shows it"
