#!/usr/bin/env bash
# Starts the application with a generated photo: the window takes the photo's name and the
# document area shows a painting, not the empty background. A second launch with another
# photo ends with status 0 and the first window takes that photo's name.
set -u
source "$(dirname "$0")/own_display.sh"
app="$1"
[ -n "${DISPLAY:-}" ] || { echo "no display"; exit 1; }
for tool in xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "$tool missing"; exit 1; }
done
source "$(dirname "$0")/photo_window.sh"
convert -size 500x500 plasma:fractal -seed 7 "$HOME/second.png" 2>/dev/null || convert -size 500x500 xc:'#40a060' "$HOME/second.png"
start_with_photo "$app"

wait_for_painting "$HOME/shot.png" || exit 1
echo "document centre: mean $mean, spread $spread"

"$app" "$HOME/second.png"
status=$?
[ "$status" -eq 0 ] || { echo "second launch ended with $status"; exit 1; }
for _ in $(seq 1 60); do
    if [ "$(xdotool getwindowname "$win" 2>/dev/null)" = "second.png" ]; then
        echo "photo opened, painted, and handed over"
        exit 0
    fi
    sleep 0.5
done
echo "the second launch's photo did not reach the first window"
exit 1
