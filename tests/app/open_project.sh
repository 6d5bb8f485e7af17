#!/usr/bin/env bash
# Writes a project of a generated photo with the product's own writer, starts the program
# with it and checks that the window takes the project's name and the document area shows
# its painting (screenshot in $3 when given).
set -u
source "$(dirname "$0")/own_display.sh"
app="$1"
writer="$2"
shots="${3:-}"
[ -n "${DISPLAY:-}" ] || { echo "no display"; exit 1; }
for tool in xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "$tool missing"; exit 1; }
done
source "$(dirname "$0")/photo_window.sh"
[ -z "$shots" ] || mkdir -p "$shots"

"$writer" "$HOME/photo.jpg" "$HOME/painting.qzpr" || { echo "the project could not be written"; exit 1; }
[ -s "$HOME/painting.qzpr" ] || { echo "no project file"; exit 1; }
# Only the project opens: no photo is named.
rm -f "$HOME/photo.jpg"

"$app" "$HOME/painting.qzpr" &
pid=$!
win=""
for _ in $(seq 1 120); do
    win="$(xdotool search --name '^painting.qzpr$' 2>/dev/null | head -n 1)"
    [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "exited early"; exit 1; }
    sleep 0.5
done
[ -n "$win" ] || { echo "the window was not retitled painting.qzpr"; exit 1; }

wait_for_finished_painting "$HOME/shot.png" || exit 1
[ -z "$shots" ] || cp "$HOME/shot.png" "$shots/project.png"
echo "project opened and painted: mean $mean, spread $spread, weave $weave"
exit 0
