#!/usr/bin/env bash
# The picture choosers of the painting layer's Adjust page, in the running application: with
# a photo open both choosers show thumbnails; a click on the brush-style chooser slides in
# the grid of numbered thumbnails; choosing a style closes it and the painting is rendered
# again; a click outside the open grid closes it. The screenshots are kept in the folder
# given as the second argument (when given).
#   image_chooser.sh <application> [screenshot folder]
set -u
source "$(dirname "$0")/own_display.sh"
app="$1"
shots="${2:-}"
[ -z "$shots" ] || mkdir -p "$shots"
[ -n "${DISPLAY:-}" ] || { echo "no display"; exit 1; }
for tool in xdotool import convert compare; do
    command -v "$tool" >/dev/null || { echo "$tool missing"; exit 1; }
done
source "$(dirname "$0")/photo_window.sh"
start_with_photo "$app"

# A fixed window, so that the page's controls sit where this script looks for them: the
# 256-pixel side panel is x 1044 to 1300; its settings page starts half way down.
place_window "$win" 0 0 1300 1150
sleep 1


brushChooser="36x36+1236+543"; finishChooser="36x36+1208+892"
# Below the grid's four rows: the open panel's plain body; the page's controls when closed.
panelBody="240x280+1050+420"
document="200x200+422+506"

# The painting, finished and uncovered (a preview's overlay is unseen at first, then its
# wheel covers the centre).
wait_for_finished_painting "$HOME/adjust.png" || exit 1
sleep 2
shot adjust

# Brush styles are colourful strokes; a finish is a light mottled texture, brighter than
# the dark placeholder.
holds "$(saturation adjust "$brushChooser") 0" "m > 0.08" || { echo "no brush-style thumbnail ($(saturation adjust "$brushChooser"))"; exit 1; }
holds "$(stats adjust "$finishChooser")" "m > 0.33 && s > 0.005" || { echo "no finish thumbnail ($(stats adjust "$finishChooser"))"; exit 1; }
echo "both choosers show thumbnails"

# Polls a condition on the panel body for up to 20 s (slow builds, a loaded machine).
panel_becomes() {
    for _ in $(seq 1 40); do
        sleep 0.5
        shot "$1"
        holds "$(stats "$1" "$panelBody")" "$2" && return 0
    done
    return 1
}
# Up to three clicks, as a loaded machine may drop one into a render's end.
open_grid() {
    for _ in 1 2 3; do
        xdotool mousemove 1254 561 click 1
        panel_becomes "$1" "m > 0.12 && m < 0.15 && s < 0.01" && return 0
    done
    echo "the grid did not slide in ($(stats "$1" "$panelBody"))"
    exit 1
}
open_grid grid
# The first item: a picture with its number badge.
holds "$(saturation grid "40x40+1072+86") 0" "m > 0.08" || { echo "no thumbnail in the grid"; exit 1; }
echo "the grid slid in"

# Style 6 (second row, third column); with auto-close the grid slides out and the layer
# renders with the new style.
convert "$HOME/adjust.png" -crop "$document" "$HOME/before.png"
# click_until_panel <x> <y> <shot> <condition>: up to three clicks until panel_becomes.
click_until_panel() {
    for _ in 1 2 3; do
        xdotool mousemove "$1" "$2" click 1
        panel_becomes "$3" "$4" && return 0
    done
    return 1
}
click_until_panel 1252 186 chosen "s > 0.02" || { echo "the grid stayed after a choice"; exit 1; }
# Done when the document differs from before and holds still (the rendering overlay's
# wheel turns while it shows).
rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/'; }
rendered=""
cp "$HOME/before.png" "$HOME/previous.png"
for _ in $(seq 1 90); do
    sleep 1
    shot rendered
    convert "$HOME/rendered.png" -crop "$document" "$HOME/after.png"
    difference="$(rmse "$HOME/before.png" "$HOME/after.png")"
    movement="$(rmse "$HOME/previous.png" "$HOME/after.png")"
    if awk -v d="$difference" -v m="$movement" 'BEGIN { exit !(d > 0.01 && m < 0.002) }'; then rendered=yes; break; fi
    cp "$HOME/after.png" "$HOME/previous.png"
done
[ -n "$rendered" ] || { echo "the painting did not change with the style (difference $difference)"; exit 1; }
echo "the chosen style re-rendered the painting (difference $difference)"

# A click outside the open grid closes it.
open_grid reopened
click_until_panel 300 900 outside "s > 0.02" || { echo "a click outside did not close the grid"; exit 1; }
kill -0 "$pid" 2>/dev/null || { echo "the application ended"; exit 1; }
echo "a click outside closed the grid"
exit 0
