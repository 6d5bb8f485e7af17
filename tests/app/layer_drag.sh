#!/usr/bin/env bash
# Reordering layers by dragging their rows in the running application: with two painting
# layers above the canvas, a press on the lower one, a pause and a drag up one slot swap
# the two rows and their layers, and the picture is rendered again. The screenshots are
# kept in the folder given as the second argument (when given).
#   layer_drag.sh <application> [screenshot folder]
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

place_window "$win" 0 0 1300 1150
sleep 1
wait_for_finished_painting "$HOME/start.png" || exit 1
shot start
# The panel's rows, 42 pixels apart from the top one at y 108; the name pills between x 1125
# and 1225.
name_pill() { echo "90x18+1130+$(( $1 - 9 ))"; }

# A second painting layer: "Duplicate Layer" puts "Alla Prima copy" above "Alla Prima".
# Tried again (a menu left open by a dropped click closed first) when no copy shows.
copied=""
for _ in 1 2 3; do
    xdotool mousemove 1272 77 click 1
    sleep 1.5
    xdotool mousemove 1165 37 click 1
    for _ in $(seq 1 30); do
        sleep 0.5
        shot copied
        # three rows: the canvas row moved down to y 192
        holds "$(stats copied "$(name_pill 192)")" "m < 0.35 && s > 0.05" && { copied=yes; break 2; }
    done
    press Escape
done
[ -n "$copied" ] || { echo "no copy of the layer"; exit 1; }
wait_for_finished_painting "$HOME/before.png" || exit 1
shot before

# difference <shot> <region> <shot> <region>: mean difference of two crops
difference() {
    convert \( "$HOME/$1.png" -crop "$2" +repage \) \( "$HOME/$3.png" -crop "$4" +repage \) \
        -compose difference -composite -format '%[fx:mean]' info:
}
# Press the lower painting row beside its name, pause until the drag is armed, drag it up;
# after the drop the stack renders again ("Rendering..." dims the bright centre). A loaded
# machine may take the drag before the pause armed it (it scrolls instead): tried again with
# a longer pause.
for pause in 0.8 1.5 2.5; do
    xdotool mousemove 1236 150 mousedown 1
    sleep "$pause"
    for step in 1 2 3 4 5 6; do
        xdotool mousemove 1236 $(( 150 - 7 * step ))
        sleep 0.1
    done
    sleep 0.3
    shot during
    xdotool mouseup 1
    rendering=""
    for _ in $(seq 1 15); do
        shot dropped
        document_stats "$HOME/dropped.png"
        awk -v m="$mean" 'BEGIN { exit !(m < 0.7) }' && { rendering=yes; break; }
        sleep 0.2
    done
    # The rows swapped: the top row now shows what the second one showed before.
    swapped="$(difference before "$(name_pill 150)" dropped "$(name_pill 108)")"
    kept="$(difference before "$(name_pill 108)" dropped "$(name_pill 108)")"
    awk -v a="$swapped" -v b="$kept" 'BEGIN { exit !(a < 0.02 && b > 0.03) }' && break
    wait_for_finished_painting "$HOME/before.png" || exit 1
    shot before
done
awk -v a="$swapped" -v b="$kept" 'BEGIN { exit !(a < 0.02 && b > 0.03) }' || { echo "the rows did not swap (swapped $swapped, kept $kept)"; exit 1; }
echo "the rows swapped"

# The overlay shows only for a render over 0.3 s: a quick recomposite of the kept layers
# shows none (that the drop renders from the old row, once, is the panel's unit tests').
[ -n "$rendering" ] && echo "the drop rendered under the overlay" || echo "the render after the drop showed no overlay"
wait_for_finished_painting "$HOME/after.png" || exit 1
shot after
echo "the picture came to rest in the new order"
