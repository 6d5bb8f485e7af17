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
start_parked_window "$app"

# The add-layer button of the layers panel, then "Soft Paint", the fourth entry.
add_layer_from_menu 231 "soft paint"
# The new layer's render greys the controls while it runs: looked at once it has ended.
wait_until_still "$HOME/added.png" || exit 1
# The three link buttons of the Adjust page and the mask buttons of the tools row.
for spot in "20x20+1258+452" "20x20+1258+510" "20x20+1258+622" "40x16+640+64" "40x16+706+64" "40x16+768+64"; do
    holds "$(stats added "$spot")" "s > 0.02" || { echo "nothing at $spot of the Adjust page or the tools row ($(stats added "$spot"))"; exit 1; }
done
echo "ADJUST : Soft Paint shows its rows and the mask buttons"

# Nothing shows until the mask is filled.
wait_until_still "$HOME/added.png" || exit 1
before="$(from_painting added)"
awk -v d="$before" 'BEGIN { exit !(d < 0.003) }' || { echo "the new layer changed the document before Fill ($before)"; exit 1; }

# The painting of this smooth photo is itself smooth: the soft paint moves it by about 0.02.
click_until_document 660 72 filled "d > 0.01" || { echo "Fill did not bring the soft paint in (difference $d)"; exit 1; }
echo "Fill painted the soft paint over the document (difference $d)"
exit 0
