#!/usr/bin/env bash
# The aged paint layer in the running application: "Aged Paint" from the add-layer menu
# lays cracks over the painting and shows "ADJUST : Aged Paint" with the crack direction
# dial; "Angled" hides the dial, the mask's Clear takes the cracks away and Fill brings
# them back. The screenshots are kept in the folder given as the second argument (when given).
#   aged_paint.sh <application> [screenshot folder]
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
start_parked_window "$app"

# The add-layer button of the layers panel, then "Aged Paint", the sixth entry.
add_layer_from_menu 301 "aged paint"

# The cracks: a new layer starts with a filled mask, so they show at once. Its settings are
# drawn at random, and faint cracks (little strength, wide spacing, over light paint) change
# under half a percent of the document area, so any change at rest counts; a screenshot of
# a painting at rest differs from the next by nothing.
cracked=""
for _ in $(seq 1 30); do
    wait_until_still "$HOME/shot.png" || exit 1
    cp "$HOME/shot.png" "$HOME/cracked.png"
    [ -z "$shots" ] || cp "$HOME/cracked.png" "$shots/cracked.png"
    d="$(from_painting cracked)"
    if awk -v d="$d" 'BEGIN { exit !(d > 0.0015) }'; then cracked=yes; break; fi
    sleep 1
done
[ -n "$cracked" ] || { echo "no cracks over the painting (difference $d)"; exit 1; }
echo "Aged Paint laid its cracks over the painting (difference $d)"

# The dial's place (the dial, or the row that took it), the style segments and the mask
# buttons of the tools row.
dial="40x40+1156+506"
for spot in "$dial" "120x20+1080+460" "40x16+640+64" "40x16+706+64" "40x16+768+64"; do
    holds "$(stats cracked "$spot")" "s > 0.02" || { echo "nothing at $spot of the Adjust page or the tools row ($(stats cracked "$spot"))"; exit 1; }
done
echo "ADJUST : Aged Paint shows the direction dial, the style and the mask buttons"

# A new layer draws its style at random: "Linear" shows the dial (the screenshot of the
# cracks, the page and the dial), "Angled" hides its row and the rows below move up.
hidden=""
for _ in $(seq 1 5); do
    xdotool mousemove 1116 470 click 1
    sleep 2
    wait_until_still "$HOME/shot.png" || exit 1
    shot linear
    xdotool mousemove 1226 470 click 1
    for _ in $(seq 1 10); do
        sleep 1
        shot angled
        d="$(convert "$HOME/linear.png" "$HOME/angled.png" -compose difference -composite -crop "$dial" -format '%[fx:mean]' info:)"
        if awk -v d="$d" 'BEGIN { exit !(d > 0.03) }'; then hidden=yes; break 2; fi
    done
done
[ -n "$hidden" ] || { echo "Angled did not hide the direction dial (difference $d)"; exit 1; }
echo "Linear showed the direction dial and Angled hid it"

# Clear empties the mask: the painting shows as it was. Fill brings the cracks back.
click_until_document 724 72 cleared "d < 0.001" || { echo "Clear left the cracks (difference $d)"; exit 1; }
echo "Clear took the cracks away (difference $d)"
click_until_document 660 72 refilled "d > 0.0015" || { echo "Fill did not bring the cracks back (difference $d)"; exit 1; }
echo "Fill brought the cracks back (difference $d)"
exit 0
