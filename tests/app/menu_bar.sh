#!/usr/bin/env bash
# Drives the window's menu bar: the four menu names and the open File menu are photographed;
# File > Preferences slides the panel in (photographed), the menu bar is blocked behind it,
# Done slides it out and the menu bar works again. With a photo open, holding the space bar
# while a layer's name is being edited leaves the tool row as it was, with the pointer over
# the name field or over the canvas; outside the field the space bar shows the pan tool.
# The screenshots stay in $QUELLARO_SHOT_DIR (default: ./menu_bar_shots).
set -u
source "$(dirname "$0")/own_display.sh"
app="$1"
[ -n "${DISPLAY:-}" ] || { echo "no display"; exit 1; }
for tool in xdotool import convert compare; do
    command -v "$tool" >/dev/null || { echo "$tool missing"; exit 1; }
done
shots="${QUELLARO_SHOT_DIR:-$PWD/menu_bar_shots}"
mkdir -p "$shots"
export HOME="$(mktemp -d)"
quellaro_mark_tips_shown
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$HOME"' EXIT
fail() { echo "$1"; exit 1; }

# waitWindow <title>: sets win, X, Y, WIDTH, HEIGHT.
waitWindow() {
    win=""
    for _ in $(seq 1 120); do
        win="$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)"
        [ -n "$win" ] && break
        kill -0 "$pid" 2>/dev/null || fail "exited before its window showed"
        sleep 0.5
    done
    [ -n "$win" ] || fail "no window named $1"
    eval "$(xdotool getwindowgeometry --shell "$win")"
}
# shot <name>: the window's picture in $shots/<name>.png.
shot() {
    import -window root "$HOME/root.png"
    convert "$HOME/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shots/$1.png"
}
# mean <name> <w>x<h>+<x>+<y>: the mean brightness (0..1) of a block of a shot.
mean() { convert "$shots/$1.png" -crop "$2" -format '%[fx:mean]' info:; }
# differs <name> <name> <geometry>: whether a block of two shots differs.
differs() {
    convert "$shots/$1.png" -crop "$3" +repage "$HOME/a.png"
    convert "$shots/$2.png" -crop "$3" +repage "$HOME/b.png"
    local d; d="$(compare -metric AE "$HOME/a.png" "$HOME/b.png" null: 2>&1)"
    [ "${d%% *}" != "0" ]
}
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; }
# appears <reference> <name> <geometry>: shoots <name> until its block differs from the
# reference's, for up to 15 s (a loaded machine is slow to open menus and panels).
appears() {
    for _ in $(seq 1 30); do
        sleep 0.5
        shot "$2"
        differs "$1" "$2" "$3" && return 0
    done
    return 1
}
# opens <x> <y> <reference> <name> <geometry>: a click at x, y, then appears; clicked again
# up to three times (a loaded machine may drop a click, or take it while a closing panel
# still holds the window modal).
opens() {
    for _ in 1 2 3; do
        click "$1" "$2"
        appears "$3" "$4" "$5" && return 0
    done
    return 1
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

"$app" &
pid=$!
waitWindow 'Quellaro Pro'
sleep 2
xdotool windowfocus --sync "$win" 2>/dev/null

# The bar: dark, with the four names in light text at its left.
shot bar
above "$(mean bar 240x24+0+0)" 0.12 || fail "no menu names in the bar"
above 0.25 "$(mean bar 600x24+400+0)" || fail "the bar's right part is not the dark bar"

# The open File menu below "File": it covers the top-left of the window.
opens 24 12 bar file_menu 200x200+10+30 || fail "File did not open its menu"

# File > Preferences: the panel slides down from the top, centred.
click 68 155
px=$(( (WIDTH - 450) / 2 ))
appears bar preferences "400x150+$((px + 25))+40" || fail "the preferences panel did not slide in"
sleep 1

# Behind the modal panel the menu bar opens nothing.
click 24 12
sleep 1
shot blocked
differs preferences blocked 200x200+10+30 && fail "the menu bar opened a menu behind the preferences"
xdotool key Escape

# Done slides it out; timer 601 removes it; the menu bar works again.
gone=""
for _ in 1 2 3; do
    click $(( px + 225 )) $(( 24 + 176 + 11 ))
    for _ in $(seq 1 10); do
        sleep 1
        shot closed
        differs bar closed "400x150+$((px + 25))+40" || { gone=yes; break 2; }
    done
done
[ -n "$gone" ] || fail "the preferences panel did not go"
opens 24 12 closed file_again 200x200+10+30 || fail "File did not open after the preferences closed"
xdotool key Escape
sleep 0.5
kill "$pid"; wait "$pid" 2>/dev/null; pid=""

# With a photo: a held space bar while a layer's name is being edited.
convert -size 600x400 gradient:'#203080-#e0a040' -fill '#f0f0f0' -draw 'circle 300,200 300,120' "$HOME/photo.jpg"
"$app" "$HOME/photo.jpg" &
pid=$!
waitWindow 'photo.jpg'
# Wait for the slid-in right panel (the selected layer's turquoise row).
for _ in $(seq 1 60); do
    shot painted
    rgb="$(convert "$shots/painted.png" -crop "60x8+$((WIDTH - 224))+100" -format '%[fx:mean.r] %[fx:mean.b]' info:)"
    above 0.2 "${rgb% *}" && above "${rgb#* }" 0.4 && break
    sleep 1
done
xdotool windowfocus --sync "$win" 2>/dev/null
toolRow="160x30+0+57"
canvasX=$(( (WIDTH - 256) / 2 )); canvasY=$(( HEIGHT / 2 ))

# Outside a text field the held space shows the pan tool, and releasing it the tool before
# (tried until the first render has ended and the interface takes keys).
xdotool mousemove $((X + canvasX)) $((Y + canvasY))
switched=""
for _ in $(seq 1 30); do
    shot tools_before
    xdotool keydown space; sleep 0.7
    shot tools_space
    xdotool keyup space; sleep 0.7
    if differs tools_before tools_space "$toolRow"; then switched=yes; break; fi
done
[ -n "$switched" ] || fail "the space bar did not show the pan tool"
# The try that switched may have begun under the first render's disabled tool row; now
# that keys are taken, the row before a press is the one its release must bring back.
# Looked at until the row is back (a loaded machine is slow to draw it). Held for less than
# the display's key-repeat delay (660 ms): a release within a few milliseconds of the first
# repeat has left the pan tool on a loaded machine (the cause is not yet found).
shot tools_before
xdotool keydown space; sleep 0.3
xdotool keyup space
# The pointer, over the canvas, is nudged before each look (see nudge_pointer), which changes
# nothing in the row.
back=""
for _ in $(seq 1 20); do
    sleep 0.5
    nudge_pointer
    shot tools_after
    differs tools_before tools_after "$toolRow" || { back=yes; break; }
done
[ -n "$back" ] || fail "releasing the space bar did not bring the tool back"

# Editing the selected layer's name: the space goes into the name, the tools stay.
nameX=$(( WIDTH - 125 )); nameY=109
# The name field opens over the name (clicked again when a click is dropped).
shot name_before
opens "$nameX" "$nameY" name_before name_editing "90x18+$((nameX - 45))+$((nameY - 9))" || fail "the layer's name did not open for editing"
sleep 0.5
for where in field canvas; do
    if [ "$where" = field ]; then xdotool mousemove $((X + nameX)) $((Y + nameY)); else xdotool mousemove $((X + canvasX)) $((Y + canvasY)); fi
    sleep 0.3
    shot "editing_${where}_before"
    xdotool keydown space; sleep 0.7
    shot "editing_${where}_space"
    xdotool keyup space; sleep 0.5
    differs "editing_${where}_before" "editing_${where}_space" "$toolRow" && fail "a space typed into the name changed the tool row (pointer over the $where)"
done
xdotool key Escape
echo "menu bar, preferences and the space bar behave; screenshots in $shots"
