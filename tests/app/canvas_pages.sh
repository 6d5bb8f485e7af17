#!/usr/bin/env bash
# The canvas layer and the crop button in the running application: a click on the canvas
# row shows "ADJUST : Canvas" with its rows and makes the placement tool current; dragging
# the edge shows its preview over the document and, released, renders the moved edge; the
# crop button opens the crop panel, and Square then Apply leaves a square photo. The
# screenshots are kept in the folder given as the second argument (when given).
#   canvas_pages.sh <application> [screenshot folder]
set -u
source "$(dirname "$0")/own_display.sh"
app="$1"
shots="${2:-}"
[ -z "$shots" ] || mkdir -p "$shots"
[ -n "${DISPLAY:-}" ] || { echo "no display"; exit 1; }
for tool in xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "$tool missing"; exit 1; }
done
source "$(dirname "$0")/photo_window.sh"
start_with_photo "$app"

# A fixed window, so that the controls sit where this script looks for them: the
# document shows the 600 x 400 photo at about x 26 to 1017, y 288 to 948.
place_window "$win" 0 0 1300 1150
sleep 1
park_style_browser 1150

mean() { convert "$HOME/$1.png" -crop "$2" -format '%[fx:mean]' info:; }
# Width over height of the picture in the document area (the grey around it trimmed).
aspect() { convert "$HOME/$1.png" -crop 1040x1000+0+95 +repage -fuzz 4% -trim -format '%[fx:w/h]' info:; }

painted=""
for _ in $(seq 1 90); do
    shot start
    if holds "$(stats start "40x40+502+598")" "m > 0.6 && s > 0.002"; then painted=yes; break; fi
    sleep 1
done
[ -n "$painted" ] || { echo "no painting"; exit 1; }
sleep 3

# The canvas row of the layers panel, left of its name.
# The "Canvas Style" segments: one of them is the selected cyan.
style_row() { holds "$(saturation "$1" "230x24+1060+405") 0" "m > 0.2"; }
click_until_shows 1090 151 canvas_adjust style_row || { echo "no canvas style row ($(saturation canvas_adjust "230x24+1060+405"))"; exit 1; }
echo "ADJUST : Canvas shows its rows"
# The Square edge, whatever edge the stack drew: its "Edge Style" box, then the second item.
xdotool mousemove 1165 586 click 1
sleep 1
xdotool mousemove 1175 636 click 1
sleep 1
for _ in $(seq 1 30); do
    shot square_edge
    holds "$(stats square_edge "40x40+60+320")" "m < 0.6" && break
    sleep 1
done

# A click inside the picture selects the edge; a drag from its centre moves it.
xdotool mousemove 300 500 click 1
sleep 1
before_corner="$(mean square_edge "40x40+60+320")"
xdotool mousemove 521 618 mousedown 1
for step in 1 2 3 4 5; do
    xdotool mousemove $((521 + 20 * step)) $((618 + 16 * step))
    sleep 0.2
done
# The preview shows while the button is held (a loaded machine is slow to draw it).
previewed=""
for _ in $(seq 1 30); do
    sleep 0.5
    shot edge_drag_during
    during="$(mean edge_drag_during "40x40+601+678")"
    if awk -v d="$during" 'BEGIN { exit !(d < 0.6) }'; then previewed=yes; break; fi
done
[ -n "$previewed" ] || { echo "no preview while dragging (centre $during)"; exit 1; }
xdotool mouseup 1
moved=""
for _ in $(seq 1 60); do
    sleep 1
    shot edge_drag_after
    after="$(mean edge_drag_after "40x40+60+320")"
    if awk -v a="$after" -v b="$before_corner" -v d="$(mean edge_drag_after "40x40+601+678")" \
        'BEGIN { exit !(a > b + 0.2 && d > 0.65) }'; then moved=yes; break; fi
done
[ -n "$moved" ] || { echo "the moved edge was not rendered (corner $before_corner -> $after)"; exit 1; }
echo "the edge previewed while dragged and rendered where it was dropped"

before_aspect="$(aspect edge_drag_after)"
crop_shown() { holds "$(stats "$1" "300x60+250+100")" "m < 0.16 && s < 0.02"; }
click_until_shows 469 40 crop_panel crop_shown || { echo "no crop panel ($(stats crop_panel "300x60+250+100"))"; exit 1; }
echo "the crop panel opened"
# Escape closes it without a cut, and the window's controls work again: the crop button
# opens it once more.
escaped=""
for _ in $(seq 1 10); do
    xdotool key Escape
    sleep 1.5
    shot crop_escaped
    crop_shown crop_escaped || { escaped=yes; break; }
done
[ -n "$escaped" ] || { echo "Escape left the crop panel"; exit 1; }
click_until_shows 469 40 crop_again crop_shown || { echo "the crop button did not open the panel again"; exit 1; }
echo "Escape closed the panel; the crop button opened it again"
# Square, then Apply.
is_square() { a="$(aspect "$1")"; awk -v a="$a" 'BEGIN { exit !(a > 0.9 && a < 1.1) }'; }
# Tried again when the panel is still open after 30 s (a dropped click).
square=""
for _ in 1 2 3; do
    xdotool mousemove 520 775 click 1
    sleep 1
    shot crop_square
    xdotool mousemove 469 812 click 1
    for _ in $(seq 1 30); do
        sleep 1
        shot cropped
        is_square cropped && { square=yes; break 2; }
    done
    crop_shown cropped && continue
    # The panel went: the cut photo is being painted.
    for _ in $(seq 1 60); do
        sleep 1
        shot cropped
        is_square cropped && { square=yes; break; }
    done
    break
done
[ -n "$square" ] || { echo "the photo was not cropped square (aspect $before_aspect -> $a)"; exit 1; }
echo "applied: the photo is square (aspect $before_aspect -> $a)"
exit 0
