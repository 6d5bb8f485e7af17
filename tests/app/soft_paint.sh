#!/usr/bin/env bash
# The soft paint layer in the running application: "Soft Paint" from the add-layer menu
# shows "ADJUST : Soft Paint" with its rows and the mask tools' Fill, Clear and Invert;
# the new layer shows nothing until Fill, which brings the smoothed photo over the
# painting. The screenshots are kept in the folder given as the second argument (when given).
#   soft_paint.sh <application> [screenshot folder]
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
# The page's rows sit where this script looks with the Style Browser slid away.
park_style_browser 1150
wait_until_still "$HOME/shot.png" || exit 1
cp "$HOME/shot.png" "$HOME/painted.png"

# The add-layer button of the layers panel, then "Soft Paint", the fourth entry.
added=""
for _ in $(seq 1 20); do
    xdotool mousemove 1202 76 click 1
    sleep 1.5
    xdotool mousemove 1202 231 click 1
    sleep 2
    shot added
    # Three rows in the layers panel: the third (Canvas) has moved down to about y 193.
    if holds "$(stats added "120x16+1115+185")" "s > 0.1"; then added=yes; break; fi
done
[ -n "$added" ] || { echo "no soft paint layer was added"; exit 1; }
# The new layer's render greys the controls while it runs: looked at once it has ended.
wait_until_still "$HOME/added.png" || exit 1
# The three link buttons of the Adjust page and the mask buttons of the tools row.
for spot in "20x20+1258+452" "20x20+1258+510" "20x20+1258+622" "40x16+640+64" "40x16+706+64" "40x16+768+64"; do
    holds "$(stats added "$spot")" "s > 0.02" || { echo "nothing at $spot of the Adjust page or the tools row ($(stats added "$spot"))"; exit 1; }
done
echo "ADJUST : Soft Paint shows its rows and the mask buttons"

# Nothing shows until the mask is filled.
area="$(document_area)"
wait_until_still "$HOME/added.png" || exit 1
before="$(convert "$HOME/painted.png" "$HOME/added.png" -compose difference -composite -crop "$area" -format '%[fx:mean]' info:)"
awk -v d="$before" 'BEGIN { exit !(d < 0.01) }' || { echo "the new layer changed the document before Fill ($before)"; exit 1; }

xdotool mousemove 660 72 click 1
changed=""
for _ in $(seq 1 60); do
    sleep 1
    shot filled
    d="$(convert "$HOME/painted.png" "$HOME/filled.png" -compose difference -composite -crop "$area" -format '%[fx:mean]' info:)"
    if awk -v d="$d" 'BEGIN { exit !(d > 0.03) }'; then changed=yes; break; fi
done
[ -n "$changed" ] || { echo "Fill did not bring the soft paint in (difference $d)"; exit 1; }
echo "Fill painted the soft paint over the document (difference $d)"
exit 0
