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
start_with_photo "$app"

# A fixed window, so that the controls sit where this script looks for them.
xdotool windowmove "$win" 0 0
xdotool windowsize "$win" 1300 1150
sleep 1
wait_for_finished_painting "$HOME/shot.png" || exit 1
park_style_browser 1150
wait_until_still "$HOME/shot.png" || exit 1
cp "$HOME/shot.png" "$HOME/painted.png"
area="$(document_area)"
from_painting() { convert "$HOME/painted.png" "$HOME/$1.png" -compose difference -composite -crop "$area" -format '%[fx:mean]' info:; }

# The add-layer button of the layers panel, then "Aged Paint", the sixth entry.
added=""
for _ in $(seq 1 20); do
    xdotool mousemove 1202 76 click 1
    sleep 1.5
    xdotool mousemove 1202 301 click 1
    sleep 2
    shot added
    # Three rows in the layers panel: the third (Canvas) has moved down to about y 193.
    if holds "$(stats added "120x16+1115+185")" "s > 0.1"; then added=yes; break; fi
done
[ -n "$added" ] || { echo "no aged paint layer was added"; exit 1; }

# The cracks: a new layer starts with a filled mask, so they show at once.
cracked=""
for _ in $(seq 1 60); do
    wait_until_still "$HOME/shot.png" || exit 1
    cp "$HOME/shot.png" "$HOME/cracked.png"
    [ -z "$shots" ] || cp "$HOME/cracked.png" "$shots/cracked.png"
    d="$(from_painting cracked)"
    if awk -v d="$d" 'BEGIN { exit !(d > 0.004) }'; then cracked=yes; break; fi
    sleep 1
done
[ -n "$cracked" ] || { echo "no cracks over the painting (difference $d)"; exit 1; }
echo "Aged Paint laid its cracks over the painting (difference $d)"

# The direction dial, the style segments and the mask buttons of the tools row.
dial="40x40+1156+506"
for spot in "$dial" "120x20+1080+460" "40x16+640+64" "40x16+706+64" "40x16+768+64"; do
    holds "$(stats cracked "$spot")" "s > 0.02" || { echo "nothing at $spot of the Adjust page or the tools row ($(stats cracked "$spot"))"; exit 1; }
done
echo "ADJUST : Aged Paint shows the direction dial, the style and the mask buttons"

# "Angled" hides the dial's row; the rows below move up into its place.
hidden=""
for _ in $(seq 1 10); do
    xdotool mousemove 1226 470 click 1
    for _ in $(seq 1 10); do
        sleep 1
        shot angled
        d="$(convert "$HOME/cracked.png" "$HOME/angled.png" -compose difference -composite -crop "$dial" -format '%[fx:mean]' info:)"
        if awk -v d="$d" 'BEGIN { exit !(d > 0.03) }'; then hidden=yes; break 2; fi
    done
done
[ -n "$hidden" ] || { echo "Angled did not hide the direction dial (difference $d)"; exit 1; }
echo "Angled hid the direction dial"

# Clear empties the mask: the painting shows as it was. Fill brings the cracks back.
click_until() {
    local x="$1" y="$2" name="$3" test="$4"
    for _ in $(seq 1 5); do
        xdotool mousemove "$x" "$y" click 1
        for _ in $(seq 1 20); do
            sleep 1
            shot "$name"
            d="$(from_painting "$name")"
            if awk -v d="$d" "BEGIN { exit !($test) }"; then return 0; fi
        done
    done
    return 1
}
click_until 724 72 cleared "d < 0.002" || { echo "Clear left the cracks (difference $d)"; exit 1; }
echo "Clear took the cracks away (difference $d)"
click_until 660 72 refilled "d > 0.004" || { echo "Fill did not bring the cracks back (difference $d)"; exit 1; }
echo "Fill brought the cracks back (difference $d)"
exit 0
