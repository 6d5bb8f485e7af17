#!/usr/bin/env bash
# The dice on a fresh start applies one of the factory presets the build packed: started
# with a photo on a fresh home, a click on the dice repaints the photo (screenshots before
# and after) and the layers panel lists the preset's stack, two or three rows with the
# canvas at the bottom, in place of the default stack's two.
#   factory_dice.sh <application> [screenshot folder]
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
wait_for_finished_painting "$HOME/before.png" || exit 1
shot before
# The panel's rows, 42 pixels apart from the top one at y 108; the name pills between x 1125
# and 1225. A row is there when its pill shows a name.
name_pill() { echo "90x18+1130+$(( $1 - 9 ))"; }
rows_in() {
    local n=0 y
    for y in 108 150 192 234 276; do
        holds "$(stats "$1" "$(name_pill "$y")")" "m < 0.35 && s > 0.05" || break
        n=$(( n + 1 ))
    done
    echo "$n"
}
[ "$(rows_in before)" -eq 2 ] || { echo "the default stack shows $(rows_in before) rows, not 2"; exit 1; }

eval "$(xdotool getwindowgeometry --shell "$win")"
click_until_painting_changes $(( X + WIDTH - 43 )) $(( Y + menu_height + 16 )) "$HOME/before.png" "$HOME/rolled.png" || exit 1
shot rolled
[ -n "$changed" ] || { echo "the dice did not change the painting"; exit 1; }
echo "the dice repainted the photo"

# The panel follows the new stack: a loaded machine may show it a moment after the picture.
for _ in $(seq 1 20); do
    rows="$(rows_in rolled)"
    [ "$rows" -ge 2 ] && [ "$rows" -le 3 ] && break
    sleep 0.5
    shot rolled
done
[ "$rows" -ge 2 ] && [ "$rows" -le 3 ] || { echo "the layers panel shows $rows rows after the dice"; exit 1; }
bottom=$(( 108 + 42 * (rows - 1) ))
canvas="$(convert \( "$HOME/before.png" -crop "$(name_pill 150)" +repage \) \( "$HOME/rolled.png" -crop "$(name_pill "$bottom")" +repage \) \
    -compose difference -composite -format '%[fx:mean]' info:)"
awk -v d="$canvas" 'BEGIN { exit !(d < 0.02) }' || { echo "the bottom row is not the canvas (difference $canvas)"; exit 1; }
echo "the layers panel lists the preset's $rows layers, the canvas at the bottom"
